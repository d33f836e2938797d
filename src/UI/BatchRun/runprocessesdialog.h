#ifndef UI_BATCHRUN_RUNPROCESSESDIALOG_H
#define UI_BATCHRUN_RUNPROCESSESDIALOG_H

#include "UI/BatchRun/processdata.h"

#include <QBitArray>
#include <QDialog>
#include <QList>
#include <QMutex>
#include <QRunnable>
#include <QStringList>
#include <QTimer>

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace Core {
class OperationContext;
}

namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model

namespace Ui {
class MainWindow;
class RunProcessesBaseDialog;

// The "Batch Run" dialog: a list of process steps built from the steps'
// own option dialogs, saved and loaded as process lists, and run as one
// pool task while a timer shows the progress.
class RunProcessesDialog : public QDialog
{
    Q_OBJECT

public:
    RunProcessesDialog(MainWindow *mainWindow, const boost::shared_ptr<Model::Automaton::TotalVolume> &volume,
                       Core::OperationContext *context);
    ~RunProcessesDialog() override;

    // Mask previews of the photolithography dialog opened from here.
    void setTopMask(const QBitArray &bits, int width, int height);
    void setBottomMask(const QBitArray &bits, int width, int height);
    // From the worker: a volume that a "Create Substrate" step made becomes
    // the run's volume and joins the document.
    void setCellVolume(const boost::shared_ptr<Model::Automaton::TotalVolume> &volume);

    void refreshProcessTree();
    QTreeWidgetItem *createProcessItem(const ProcessData &step, QTreeWidget *tree, unsigned number);
    // The worker task.
    void runProcessList();

    const QList<ProcessData> &getProcessList() const { return processList; }
    boost::shared_ptr<Model::Automaton::TotalVolume> getVolume() const { return volume; }
    bool isRunning() const { return running.load(std::memory_order_acquire); }

public slots:
    void on_btnAddProcess_clicked();
    void on_btnClose_clicked();
    void on_btnRun_clicked();
    void on_btnRemoveProcess_clicked();
    void on_btnMoveUp_clicked();
    void on_btnMoveDown_clicked();
    void on_btnSaveList_clicked();
    void on_btnLoadList_clicked();
    void selectionChanged();
    void updateProgress();
    void updateGeometry(QString filename);
    // A run in progress keeps the dialog open.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The run as one task of the global pool, deleted by the pool.
    class Worker : public QRunnable
    {
    public:
        explicit Worker(RunProcessesDialog *dialog);
        void run() override;

    private:
        RunProcessesDialog *dialog;
    };

    // A kind of step in the process combo box: its text there and the
    // handler that adds a step of it.
    struct Kind
    {
        int kind;
        const char *text;
        void (RunProcessesDialog::*add)();
    };
    // In the order of the combo box.
    static const std::vector<Kind> &kinds();

    void moveSelected(int offset);
    void appendStep(const ProcessData &step);
    // Asks the window's view for a repaint at the next turn of the event loop.
    void repaintView();
    // After the run: painters rebuilt and resumed, undo stacks dropped, the
    // skipped steps reported.
    void finishRun();

    void addCVD();
    void addIsotropicEtching();
    void addCreateSubstrate();
    void addSaveImage();
    void addDoping();
    void addElectroplating();
    void addMoore(int kind, const QString &label, const QString &parameter);
    void addMooreDeposition();
    void addMooreEtching();
    void addPVD();
    void addPlanarization();
    void addSpinCoating();
    void addSimpleRIE();
    void addSiWetEtching();
    void addPhotolithography();
    void addIonImplantation();
    void addSiOxidation();

    Ui::RunProcessesBaseDialog *form;
    MainWindow *mainWindow;
    boost::shared_ptr<Model::Automaton::TotalVolume> volume;
    Core::OperationContext *context;
    std::atomic<bool> running;
    QTimer progressTimer;
    std::atomic<int> stepsDone;
    QList<ProcessData> processList;

    // Of the current or last run, written by the worker and read once it
    // has finished: the list it runs, how many steps ran, the volumes it
    // made and the steps it skipped.
    QList<ProcessData> runList;
    int stepsExecuted;
    std::vector<boost::shared_ptr<Model::Automaton::TotalVolume>> createdVolumes;
    QStringList skipped;
};

} // namespace Ui

#endif
