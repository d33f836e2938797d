#ifndef MODEL_DOCUMENT_H
#define MODEL_DOCUMENT_H

#include <QMutex>
#include <QString>

#include <boost/shared_ptr.hpp>

#include <vector>

namespace Model {

class Layer;
class Object;

// The scene of one main window: always exactly one layer (number 0), which
// receives new objects, and the file the document was last saved to or opened from.
class Document
{
public:
    Document();
    ~Document();

    void addObject(const boost::shared_ptr<Object> &object);
    void removeObject(const boost::shared_ptr<Object> &object);
    std::vector<boost::shared_ptr<Object>> getObjects();
    boost::shared_ptr<Object> findObject(int id);
    void draw(bool renderObjects, bool renderEdges);
    void drawForSelection();
    QString getFileName();
    void setFileName(const QString &fileName);
    // Releases every object and starts over with one empty layer and no file name.
    void reset();

private:
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    QMutex objectsMutex;
    QMutex fileNameMutex;
    std::vector<boost::shared_ptr<Layer>> layers;
    boost::shared_ptr<Layer> currentLayer;
    QString fileName;
};

} // namespace Model

#endif
