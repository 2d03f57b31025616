#include "desktop/desktop.h"

#include "common/message_codes.h"
#include "common/module1.h"
#include "desktop/account_protection.h"
#include "desktop/desktop_log.h"
#include "desktop/invia_quor.h"
#include "desktop/pelmar_config.h"
#include "platform/automation/create_object.h"
#include "platform/forms/boxes.h"
#include "platform/jet/jet_error.h"
#include "platform/jet/jet_value.h"
#include "platform/jet/sqlite_handle.h"
#include "platform/vbrt/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <future>
#include <utility>

namespace desktop {

namespace {

using jet::isTrue;
using vbrt::ignoringErrors;

// The order is fixed: entry i names the folder with TIPO i + 1, at tree node i + 2.
const char* const kFolderNames[] = {"In uscita", "Inviata", "Eliminata"};

// A table and the fields it must have; further fields in the file are accepted.
struct TableUse {
    const char* table;
    QStringList fields;
};

// Returns empty text for a usable file, otherwise the end of the sentence that databaseProblem()
// starts with the file's path. The first problem found is the one reported. Two calls run at once
// on different threads, so it works only with its arguments and a connection of its own.
QString checkDatabase(const QString& path, const QList<TableUse>& tables) {
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("il file non esiste.");
    if (!info.isFile() || !info.isReadable())
        return QStringLiteral("il file non si può leggere.");
    if (!info.isWritable())
        return QStringLiteral("il file è di sola lettura.");
    // Until the file passed, nothing may be written to it: a file refused
    // stays exactly as the user left it.
    try {
        jet::Connection file = jet::Connection::open(path, jet::Connection::Purpose::Inspect);
        if (file.isReadOnly())
            return QStringLiteral("il file è di sola lettura.");
        for (const TableUse& use : tables) {
            // The condition is never true, so the statement gives the column names without reading
            // rows, and an empty table passes like a full one.
            jet::Statement probe(
                file, QStringLiteral("SELECT * FROM \"%1\" WHERE 1=0").arg(QLatin1String(use.table)));
            QSet<QString> columns;
            for (int i = 0; i < probe.columnCount(); ++i)
                columns.insert(probe.columnName(i).toUpper());
            for (const QString& f : use.fields)
                if (!columns.contains(f.toUpper()))
                    return QStringLiteral("manca il campo %1 nella tabella %2.")
                        .arg(f, QLatin1String(use.table));
        }
        // The damage check is the slow one, so it waits until the tables and fields are known to
        // be right.
        const QString damage = file.damage();
        if (!damage.isEmpty())
            return QStringLiteral("il file è danneggiato (%1).").arg(damage);
        // Changing the journal mode writes to the file, so it comes after the last check that can
        // refuse it.
        file.useWriteAheadLog();
    } catch (const jet::JetError& e) {
        return e.userText();
    }
    return {};
}

} // namespace

QString folderQuery(int node) {
    if (node < common::nodeOf(common::Folder::Outbox) || node > nodeOf(common::Folder::Deleted))
        return {};
    return QStringLiteral("SELECT * FROM MESSAGGI WHERE TIPO=%1 ORDER BY DATA DESC")
        .arg(common::tipoOfNode(node));
}

// INVIA_QUOR() hands this factory to the gateway object when it creates it, so a replacement has
// to be set before the first such call, which load() makes.
Desktop::Desktop(const QString& programFolder, QObject* parent)
    : QObject(parent), programFolder_(programFolder) {
    controlFactory = [] { return automation::createObject(QStringLiteral("Orvanta.OrvantaActiveX")); };
}

// Defined here because deleting the gateway object needs its complete type, which this file
// includes.
Desktop::~Desktop() = default;

// The steps of one user action tell the window once, at its end: the window
// shows the state the action leaves, not each step on the way.
struct Desktop::ChangeBatch {
    explicit ChangeBatch(Desktop& d) : d_(d) { ++d_.batchDepth_; }
    ~ChangeBatch() {
        if (--d_.batchDepth_ == 0 && std::exchange(d_.batchChanged_, false))
            emit d_.changed();
    }
    ChangeBatch(const ChangeBatch&) = delete;
    ChangeBatch& operator=(const ChangeBatch&) = delete;
    Desktop& d_;
};

void Desktop::notifyChanged() {
    if (batchDepth_ > 0)
        batchChanged_ = true;
    else
        emit changed();
}

void Desktop::setPanel(int n, const QString& text) {
    panels_.at(n - 1) = text;
    notifyChanged();
}

void Desktop::setPaneVisible(Pane p, bool visible) {
    panes_.at(int(p)) = visible;
    emit panesChanged();
    notifyChanged();
}

void Desktop::setRefreshEnabled(bool on) {
    refreshEnabled_ = on;
    notifyChanged();
}

// For a Sunday 1 June, 7 % 7 = 0 picks "Domenica" and 6 - 1 = 5 picks "Giugno". The date must be
// valid, since its month indexes the table directly.
QString Desktop::dateCaption(const QDate& day) {
    static const char* const days[] = {"Domenica", "Lunerdì", "Martedì", "Mercoledì",
                                       "Giovedì",  "Venerdì", "Sabato"};
    static const char* const months[] = {"Gennaio",   "Febbraio", "Marzo",    "Aprile",
                                         "Maggio",    "Giugno",   "Luglio",   "Agosto",
                                         "Settembre", "Ottobre",  "Novembre", "Dicembre"};
    // dayOfWeek runs Monday 1 to Sunday 7; the names run from Sunday.
    return QStringLiteral("Oggi %1 %2 %3 %4")
        .arg(QString::fromUtf8(days[day.dayOfWeek() % 7]))
        .arg(day.day())
        .arg(QString::fromUtf8(months[day.month() - 1]))
        .arg(day.year());
}

void Desktop::setPaths() {
    common::Module1& m = common::module1();
    m.CONNECT_DB = QStringLiteral("ACCESS");
    m.PATH_RUBRICA = QDir(programFolder_).filePath(QStringLiteral("RUBRICA.MDB"));
    m.PATH_DBSMS = QDir(programFolder_).filePath(QStringLiteral("DBSMS.MDB"));
}

QString Desktop::databaseProblem() const {
    const common::Module1& m = common::module1();
    const QList<TableUse> sms = {
        {"MESSAGGI",
         {"DATA", "DESTINATARIO", "CELLULARE", "TESTO", "MITTENTE", "TIPO", "TIPOINVIO", "DATAINVIO",
          "NOTIFICA", "STATO", "IDINVIO", "ERRINVIO"}},
        {"SETUP", {"MITTENTE", "RICERCA", "ATTIVA", "FIRMA"}},
    };
    const QList<TableUse> rubrica = {
        {"DESTINATARI", {"ID", "COGNOMENOME", "CELLULARE", "ID_CAT", "CATEGORIA", "SOSPESO", "SOCIETA"}},
        {"TABELLA", {"ID", "DESCRIZIONE", "TIPO"}},
        {"utenti", {"PASSWORD"}},
    };
    const std::pair<QString, QList<TableUse>> files[] = {{m.PATH_DBSMS, sms},
                                                         {m.PATH_RUBRICA.toString(), rubrica}};
    // The check reads every page of both files: side by side, it takes the
    // time of the larger one.
    std::future<QString> second =
        std::async(std::launch::async, [&files] { return checkDatabase(files[1].first, files[1].second); });
    const QString problems[] = {checkDatabase(files[0].first, files[0].second), second.get()};
    for (int i = 0; i < 2; ++i)
        if (!problems[i].isEmpty())
            return QStringLiteral("Impossibile usare il database %1:\n%2")
                .arg(QDir::toNativeSeparators(files[i].first), problems[i]);
    return {};
}

Desktop::LoadOutcome Desktop::load(const QDate& today) {
    common::Module1& m = common::module1();
    carica_albero();
    captionOGGI = dateCaption(today);
    setPaths();
    // The program never makes or mends its databases: one it cannot use
    // ends it here, with the file named, before any window relies on it.
    const QString problem = databaseProblem();
    if (!problem.isEmpty()) {
        forms::MsgBox(problem, forms::vbCritical | forms::vbOKOnly, common::programTitle());
        return LoadOutcome::Ended;
    }
    try {
        LOAD_PARA();

        Data1.setConnect(m.CONNECT_DB.toString());
        Data1.setDatabaseName(m.PATH_RUBRICA.toString());
        Data1.setRecordSource(QStringLiteral("utenti"));
        Data1.refresh();
        jet::Recordset& users = Data1.recordset();
        if (!users.eof()) {
            const QVariant stored = users.field(QStringLiteral("PASSWORD"));
            if (!jet::isNull(stored) && !stored.toString().trimmed().isEmpty() && passwordPrompt &&
                !passwordPrompt())
                return LoadOutcome::Ended;
        }

        if (filtroRub)
            filtroRub();

        for (jet::DataControl* c : {&MSG, &TEMP}) {
            c->setConnect(m.CONNECT_DB.toString());
            c->setDatabaseName(m.PATH_DBSMS);
        }
        WINDOW = 1;
        bindFolder(3);
    } catch (const jet::JetError& e) {
        // Another program changed or locked a file between the check and
        // here; the load cannot go on without it.
        forms::MsgBox(QStringLiteral("Impossibile usare i database del programma:\n") + e.userText(),
                      forms::vbCritical | forms::vbOKOnly, common::programTitle());
        return LoadOutcome::Ended;
    }
    calcola(0);

    setPanel(1, QStringLiteral("Versione : %1.%2").arg(PELMAR_VERSION_MAJOR).arg(PELMAR_VERSION_MINOR));
    setPanel(2, QStringLiteral("Account: ") + m.ACC_LOGIN);

    INVIA_QUOR().CHECK_CREDITO();
    ck_status();
    if (!m.FLAG_NOTIFICA.isValid() || m.FLAG_NOTIFICA.toInt() == 0)
        setRefreshEnabled(false);
    notifyChanged();
    return LoadOutcome::Loaded;
}

void Desktop::LOAD_PARA() {
    common::Module1& m = common::module1();
    bool empty = true;
    ignoringErrors([&] {
        setup.setConnect(m.CONNECT_DB.toString());
        setup.setDatabaseName(m.PATH_DBSMS);
        setup.setRecordSource(QStringLiteral("select * from SETUP"));
        setup.refresh();
        empty = setup.recordset().eof();
    });
    if (empty) {
        m.FLAG_MITTENTE = qint16(0);
        m.FLAG_RICERCA = qint16(1);
        return;
    }
    jet::Recordset& rs = setup.recordset();
    ignoringErrors([&] { m.FLAG_MITTENTE = qint16(isTrue(rs.field(QStringLiteral("mittente"))) ? 1 : 0); });
    ignoringErrors([&] { m.FLAG_RICERCA = qint16(isTrue(rs.field(QStringLiteral("RICERCA"))) ? 1 : 0); });
    m.FIRMA_SMS.clear();
    ignoringErrors([&] {
        if (isTrue(rs.field(QStringLiteral("ATTIVA")))) {
            const QVariant firma = rs.field(QStringLiteral("FIRMA"));
            if (jet::isNull(firma)) {
                setPanel(5, QStringLiteral("Firma: Disattivata"));
            } else {
                m.FIRMA_SMS = firma.toString();
                setPanel(5, QStringLiteral("Firma: Attivata"));
            }
        } else {
            m.FIRMA_SMS.clear();
            setPanel(5, QStringLiteral("Firma: Disattivata"));
        }
    });
}

void Desktop::LOAD_ACCOUNT() {
    common::module1().PATH_ACCOUNT = QDir(programFolder_).filePath(QStringLiteral("ACCOUNT.DAT"));
    common::loadStartAccount(accountProtection());
    setPanel(2, QStringLiteral("Account: ") + common::module1().ACC_LOGIN);
}

void Desktop::carica_albero() {
    nodes_[0] = {QStringLiteral("Sms "), false};
    for (int i = 0; i < 3; ++i)
        nodes_[i + 1] = {QString::fromUtf8(kFolderNames[i]), false};
    notifyChanged();
}

void Desktop::nascondi() {
    for (Pane p : {Pane::frubrica, Pane::fsmsuscita, Pane::fsmseliminati, Pane::fsmsinviata})
        panes_.at(int(p)) = false;
    emit panesChanged();
    notifyChanged();
}

void Desktop::setNode(int index, qint64 count) {
    Node& n = nodes_.at(index - 1);
    const QString name = QString::fromUtf8(kFolderNames[index - 2]);
    n.text = count != 0 ? QStringLiteral("%1 (%2)").arg(name).arg(count) : name + u' ';
    n.bold = count != 0;
    notifyChanged();
}

void Desktop::calcola(int TIPO) {
    if (TIPO == 0) {
        for (const common::Folder f :
             {common::Folder::Outbox, common::Folder::Sent, common::Folder::Deleted}) {
            qint64 n = 0;
            ignoringErrors([&] {
                TEMP.setRecordSource(QStringLiteral("SELECT * FROM MESSAGGI WHERE ") + common::whereTipo(f));
                TEMP.refresh();
            });
            ignoringErrors([&] {
                TEMP.recordset().moveLast();
                n = TEMP.recordset().recordCount();
            });
            setNode(common::nodeOf(f), n);
            if (f == common::Folder::Outbox)
                INUSCITA = double(n);
        }
        return;
    }
    if (TIPO < common::nodeOf(common::Folder::Outbox) || TIPO > nodeOf(common::Folder::Deleted))
        return;
    // The record set knows its count from its key set: no walk to its last
    // row, which the grids would select and scroll to on the way.
    // Read again to stand on its first row: where it stands there already,
    // just read by its caller (a folder click, the refresh), a read would
    // only reset the grids a second time.
    qint64 n = 0;
    ignoringErrors([&] { n = MSG.recordset().recordCount(); });
    if (n > 0 && MSG.recordset().absolutePosition() != 0)
        ignoringErrors([&] { MSG.refresh(); });
    setNode(TIPO, n);
    if (TIPO == common::nodeOf(common::Folder::Outbox))
        INUSCITA = double(n);
}

void Desktop::nodeClick(int index) {
    const ChangeBatch batch(*this);
    if (loopRunning_) {
        // The loop lists its folder in MSG until it ends; a pane of another
        // folder now would show the loop's rows under its caption.
        if (common::isMessagesNode(index))
            pendingNode_ = index;
        notifyChanged();
        return;
    }
    nascondi();
    if (common::isFolderNode(index)) {
        try {
            showFolder(index);
        } catch (const jet::JetError& e) {
            forms::MsgBox(e.userText(), forms::vbExclamation | forms::vbOKOnly, common::programTitle());
        }
        calcola(index);
    }
    if (common::isMessagesNode(index))
        WINDOW = qint16(index);
    notifyChanged();
}

namespace {

// The panes of the folder nodes, in their order.
const Pane kFolderPanes[] = {Pane::fsmsuscita, Pane::fsmsinviata, Pane::fsmseliminati};

Pane paneOf(int node) {
    return kFolderPanes[node - common::nodeOf(common::Folder::Outbox)];
}

} // namespace

void Desktop::showFolder(int node, const QString& source) {
    showPaneOf(node);
    bindFolder(node, source);
}

void Desktop::showPaneOf(int node) {
    nascondi();
    setPaneVisible(paneOf(node), true);
}

int Desktop::listedFolder() const {
    for (int node = common::nodeOf(common::Folder::Outbox); common::isFolderNode(node); ++node)
        if (paneVisible(paneOf(node)))
            return node == shownFolder_ ? node : 0;
    return 0;
}

// Binds a folder without touching the panes; a non-empty source replaces the folder's usual query.
void Desktop::bindFolder(int node, const QString& source) {
    // Set before the read: a failing read leaves MSG empty but bound here.
    shownFolder_ = node;
    MSG.setRecordSource(source.isEmpty() ? folderQuery(node) : source);
    MSG.refresh();
}

// Recounts all the folders, not just the one shown, because a message that changed folder alters
// two counts.
void Desktop::reread() {
    ignoringErrors([&] { MSG.refresh(); });
    calcola(0);
}

bool Desktop::groupClick(int index) {
    const ChangeBatch batch(*this);
    switch (index) {
    case 1:
        // The messages group opens the outbox itself, so that the pane it
        // shows lists the outbox and WINDOW names the folder shown, on which
        // the deletions rely.
        setPaneVisible(Pane::frubrica, false);
        // During a loop its folder comes back, and the outbox after it.
        if (loopRunning_ && common::isFolderNode(shownFolder_))
            showPaneOf(shownFolder_);
        nodeClick(common::nodeOf(common::Folder::Outbox));
        return false;
    case 2:
        // The user's last choice: no folder click waits for the loop.
        pendingNode_ = 0;
        nascondi();
        setPaneVisible(Pane::fsmsuscita, false);
        setPaneVisible(Pane::frubrica, true);
        return false;
    case 3:
        return true;
    default:
        return false;
    }
}

void Desktop::ck_status() {
    const QString online = QDir(programFolder_).filePath(QStringLiteral("ONLINE.ICO"));
    const QString offline = QDir(programFolder_).filePath(QStringLiteral("OFFLINE.ICO"));
    if (QFileInfo::exists(online))
        panel3Picture_ = online;
    if (panel(3) == QLatin1String("NON CONNESSO")) {
        if (QFileInfo::exists(offline))
            panel3Picture_ = offline;
        sendEnabled_ = false;
        refreshEnabled_ = false;
    }
    notifyChanged();
}

// Created on first use and then kept, so the configuration is read again only after
// unloadWindows() has dropped the object. Without an application code it is still created, with a
// warning in the log.
InviaQuor& Desktop::INVIA_QUOR() {
    if (!inviaQuor_) {
        const PelmarConfig config = PelmarConfig::load(programFolder_);
        if (config.applicationCode.isEmpty())
            qCWarning(lcDesktop).noquote()
                << "no application code configured ([Gateway] ApplicationCode in" << config.file + u')';
        inviaQuor_ = std::make_unique<InviaQuor>(*this, config.applicationCode, controlFactory);
    }
    return *inviaQuor_;
}

void Desktop::unloadWindows() {
    // The gateway window may be in the middle of a request, down the stack.
    if (loopRunning_) {
        // Destroying the object now would pull it from under its own running call, so the request
        // is only noted.
        unloadPending_ = true;
        return;
    }
    // References obtained from INVIA_QUOR() end here; the next call creates a new object.
    inviaQuor_.reset();
}

} // namespace desktop
