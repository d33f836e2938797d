#ifndef UI_BATCHRUN_PROCESSLISTARCHIVER_H
#define UI_BATCHRUN_PROCESSLISTARCHIVER_H

#include "UI/BatchRun/processdata.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace Ui {

// Writes and reads process-list files (".plst"): each step's kind and every
// parameter with its name, value type, value text and visibility. One
// archiver serves one save or one load.
class ProcessListArchiver
{
public:
    explicit ProcessListArchiver(const QList<ProcessData> &list = QList<ProcessData>());

    // Through a save file: an old file stays as it was unless the whole new
    // list was written.
    bool saveProcessList(const QString &fileName);
    // Appends the file's steps to the list. False, with the list unchanged,
    // when the file cannot be read, is not well-formed or has no
    // "Process-List" root.
    bool loadProcessList(const QString &fileName, QList<ProcessData> &list);

    ProcessData readProcessData();
    static QVariant readParameterValue(const QString &data, const QString &typeName);

    void writeProcessData(const ProcessData &step);
    void writeVectorParameter(const MaskBytes &mask);
    void writeVector3DParameter(const QVariant &value);

private:
    void advance();
    void advanceAndLog();

    QList<ProcessData> processList;
    QXmlStreamWriter writer;
    QXmlStreamReader reader;
};

} // namespace Ui

#endif
