#pragma once

#include "desktop/send_marks.h"
#include "platform/automation/dispatch.h"
#include "platform/jet/data_control.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>

// DESKTOP, the main window, without its widgets: its data controls, what its
// panels, tree and buttons show, and the procedures of its load, folders and
// settings. The window (desktop_window.h) only wires widgets to this.
namespace desktop {

class InviaQuor;

// The four panes right of the shortcut bar.
enum class Pane { frubrica, fsmsuscita, fsmseliminati, fsmsinviata };

class Desktop : public QObject {
    Q_OBJECT
public:
    using ControlFactory = std::function<std::shared_ptr<automation::DispatchObject>()>;

    explicit Desktop(const QString& programFolder, QObject* parent = nullptr);
    ~Desktop() override;

    QString programFolder() const { return programFolder_; }

    jet::DataControl MSG;
    jet::DataControl TEMP;
    jet::DataControl setup;
    jet::DataControl Data1;

    // Window-level values: the tree node last clicked, the outbox count.
    qint16 WINDOW = 0;
    double INUSCITA = 0;

    // What the window shows.
    QString captionOGGI;
    struct Node {
        QString text;
        bool bold = false;
    };
    // Status panels and tree nodes are numbered from 1, as the window names them.
    QString panel(int n) const { return panels_.at(n - 1); }
    void setPanel(int n, const QString& text);
    QString panel3Picture() const { return panel3Picture_; }
    const Node& node(int index) const { return nodes_.at(index - 1); }
    bool paneVisible(Pane p) const { return panes_.at(int(p)); }
    void setPaneVisible(Pane p, bool visible);
    // MyButton2 "Invia" and MyButton4 "Verifica la notifica".
    bool sendEnabled() const { return sendEnabled_; }
    bool refreshEnabled() const { return refreshEnabled_; }
    void setRefreshEnabled(bool on);

    // Slots for the windows other parts of the program fill in. The start-up
    // password prompt: true when passed; false ends the program. Unset: no
    // prompt is shown.
    std::function<bool()> passwordPrompt;
    // filtro_rub of the address-book pane: binds Data1 to the contacts.
    std::function<void()> filtroRub;
    // How the gateway window makes its control; by default by ProgID.
    ControlFactory controlFactory;

    static QString dateCaption(const QDate& day);

    enum class LoadOutcome { Loaded, Ended };
    // The load's steps that need no widget, in their order: tree, date
    // caption, paths, LOAD_PARA, start-up password, filtro_rub, the message
    // controls, the sent folder, calcola(0), panels 1 and 2, CHECK_CREDITO,
    // ck_status, the refresh button. A database that cannot be used ends the
    // program after a box naming the file: Ended.
    LoadOutcome load(const QDate& today = QDate::currentDate());

    // The databases' paths in the program folder, set by the load.
    void setPaths();
    // Empty when both databases hold the tables and fields the program
    // uses and can be written; otherwise the message naming the file.
    QString databaseProblem() const;

    void LOAD_PARA();
    void LOAD_ACCOUNT();
    void carica_albero();
    void nascondi();
    void calcola(int TIPO);
    // A click on a tree node (1 root, 2 outbox, 3 sent, 4 deleted). While a
    // send or refresh runs the tree stays on the loop's folder: the click is
    // kept and taken when the loop ends (the last one the user made).
    void nodeClick(int index);
    // Shows the pane of the folder of tree node 2, 3 or 4 alone and binds
    // MSG to the folder (its list, or `source` in another order) and reads it. Every path that changes the
    // folder MSG holds goes through here, so that the deletions know which folder the panes list: WINDOW
    // keeps only the node last clicked.
    void showFolder(int node, const QString& source = {});
    // The tree node of the folder MSG holds (0 before the load).
    int shownFolder() const { return shownFolder_; }
    // The tree node of the folder whose pane is on screen; 0 while the
    // picture or the address book shows. The deletions act on it alone.
    int listedFolder() const;
    // "Elimina" and "Tutta la cartella selezionata" can act: a folder is on
    // screen and no loop runs.
    bool deletionEnabled() const { return listedFolder() != 0 && !loopRunning_; }
    // MSG and the folder counts read again after a change made outside them
    // (the data reset), so that nothing gone from the file is still listed.
    void reread();
    // A click on a shortcut-bar group; true when the program is to end.
    bool groupClick(int index);
    void ck_status();

    // The hidden gateway window, loaded on first use.
    InviaQuor& INVIA_QUOR();
    bool gatewayLoaded() const { return bool(inviaQuor_); }
    // Close: unloads the windows this one loaded (the gateway window releases
    // its control). While a send or refresh runs, the unload waits for the
    // loop, which stops after the row in hand.
    void unloadWindows();

    // The send button (desktop_send.cpp): the question when delivery reports
    // are on, the credit check, the send loop invia, calcola(0).
    void MyButton2_Click();
    // The send loop: every outbox row through the gateway window's invia;
    // withHeld: the rows held at the unknown-outcome code too.
    void invia(bool withHeld = false);
    // The delivery-state refresh: every sent row with an order identifier
    // and NOTIFICA other than 1 through the gateway window's controllo.
    void MyButton4_Click();
    // True while the send or the refresh runs; a click on either then does
    // nothing, and both buttons stay disabled.
    bool loopRunning() const { return loopRunning_; }
    // The progress panel fbarra and its bar, shown only while a loop runs.
    bool progressVisible() const { return progressVisible_; }
    int progressMaximum() const { return progressMaximum_; }
    int progressValue() const { return progressValue_; }

    // Deletion (desktop_delete.cpp): the selected message of the folder on
    // screen, moved to the deleted folder or, in that folder, removed for
    // good. With no folder on screen both do nothing.
    void MyButton3_Click();
    // "Tutta la cartella selezionata": every row of the folder on screen,
    // after a question.
    void canc_Click();

signals:
    // Something the window shows changed.
    void changed();
    // The progress panel or its bar changed.
    void progressChanged();
    // A pane was shown or hidden, at once, not at the end of the action: a
    // grid whose pane goes need not follow the reads that come after.
    void panesChanged();
    // The send loop waits for its last write to reach the disk: a moment for
    // the window to catch up in, at every row.
    void loopWaits();

private:
    struct ChangeBatch;
    friend struct ChangeBatch;
    // Emits changed, or within a ChangeBatch notes it for the batch's end.
    void notifyChanged();
    int batchDepth_ = 0;
    bool batchChanged_ = false;

    void setNode(int index, qint64 count);
    // The pane of tree node 2, 3 or 4 alone, MSG left as it is.
    void showPaneOf(int node);
    // showFolder without the panes: the load binds the sent folder unseen.
    void bindFolder(int node, const QString& source = {});

    QString programFolder_;
    int shownFolder_ = 0;
    std::array<QString, 5> panels_;
    QString panel3Picture_;
    std::array<Node, 4> nodes_;
    std::array<bool, 4> panes_{};
    bool sendEnabled_ = true;
    bool refreshEnabled_ = true;
    std::unique_ptr<InviaQuor> inviaQuor_;

    // The loops walk a record set of their own: MSG and TEMP follow the
    // user's clicks on the folders and grids, which reach the window while
    // the gateway control waits for the gateway.
    struct LoopScope;
    friend struct LoopScope;
    void setProgress(bool visible, int maximum, int value);
    int openLoop(int folder, const QString& rows);
    // One outbox row of LOOP_ through the gateway window, and what became of
    // it; the send loop writes it (send_marks.h).
    struct SentRow {
        SendMarks::Outcome outcome;
        int code = 0;
        QString orderId;
    };
    SentRow sendRow(SendMarks& marks);
    // The outbox rows held at the unknown-outcome code (0 when they cannot be counted).
    qint64 heldCount();
    // The box and the line on standard error that end a send loop which
    // cannot write its rows.
    void stopSend(const SendMarks& marks, bool maybeSent);
    void refreshRow();
    jet::DataControl LOOP_;
    bool loopRunning_ = false;
    bool unloadPending_ = false;
    // The tree node last clicked while a loop ran (0: none), taken after it.
    int pendingNode_ = 0;
    bool progressVisible_ = false;
    int progressMaximum_ = 0;
    int progressValue_ = 0;
};

// The folder lists bound to MSG by node index 2, 3 and 4.
QString folderQuery(int node);

} // namespace desktop
