#pragma once

#include "platform/forms/boxes.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

// The installer suite's shared helpers. Every routine catches what goes
// wrong inside it, reports it with ShowError and returns its fallback, so a
// failing helper never takes the installation down with an exception.
namespace untGlobal {

inline const QString kLeadText = QStringLiteral("Si è verificato il seguente errore");
inline const QString kCannotContinue =
    QStringLiteral("Impossibile continuare: processo di installazione terminato.");

struct GlobalSettings {
    bool confirmOnExit = false;
    bool windowDragging = true;
    bool windowTransparency = false;
    QString defaultLanguageFolder;
    QString relativeRoot;
    QString applicationTitle;
};
GlobalSettings& settings();
QString ApplicationTitle();

// Hooks the window side installs: closing every window, the busy cursor
// and the shell's open action. Unset, they do nothing (shell open fails).
void setCloseAllWindows(std::function<void()> closer);
void setBusyCursorHook(std::function<void(bool)> hook);
void setShellOpen(std::function<bool(const QString&)> open);
void SetBusyCursor(bool busy);
// The busy cursor while the object lives.
class BusyCursor {
public:
    BusyCursor() { SetBusyCursor(true); }
    ~BusyCursor() { SetBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The box flags: forms' values (forms::MsgBoxStyle) as plain numbers, so
// that a call names this MsgBox and not forms::MsgBox, whose arguments
// come in the same order.
inline constexpr int mbYesNo = forms::vbYesNo;
inline constexpr int mbCritical = forms::vbCritical;
inline constexpr int mbQuestion = forms::vbQuestion;
inline constexpr int mbExclamation = forms::vbExclamation;
inline constexpr int mbInformation = forms::vbInformation;

int MsgBox(const QString& text, int flags, const QString& caption = QString());
// Whether a box of this run told of a failure (an error or warning box with
// OK alone, ShowError's included): the program then ends with status 1.
bool AnyFailureReported();
void ShowError(const QString& step, const QString& message, int flags = mbCritical,
               const QString& opening = QString(), const QString& closing = QString(),
               const QString& lead = kLeadText);
// The text and caption ShowError shows, for callers that must build them.
QString ErrorCaption(int flags);
QString ErrorText(const QString& step, const QString& message, const QString& opening, const QString& closing,
                  const QString& lead);

bool ExitApplication(bool ask, bool closeAll);
bool RunAndWait(const QString& program, const QStringList& arguments);
QString RemoveTrailingBackslashes(const QString& path);
QStringList ListParentFolders(const QString& path);
void FindFilesByExt(const QString& folder, const QString& mask, QStringList& list, bool addFolders,
                    bool relative, bool fullPaths, bool recursive);
bool SaveTextFile(const QString& path, const QString& text, bool ask, bool report);
int PercentOf(qint64 value, qint64 total);
bool CopyFileToFolder(const QString& file, const QString& folder, bool overwrite,
                      const QString& newName = QString());
QString GetTempFolder();
QString GetLongPath(const QString& path);
bool CreateFolderTree(const QString& path);
qint64 GetFileSize64(const QString& path);
QString FormatThousands(qint64 value);
bool DeleteFolderTree(const QString& path);
QString TextToMailBody(const QString& text);
void SendMail(const QString& address, const QString& subject, const QString& body);
void OpenDocument(const QString& target);
void SetInstallLanguage(const QString& languageFile, bool defaultFlag);
int FindCharFrom(int start, const QString& text, QChar character);
QString GetField(const QString& line, int n, QChar separator, bool trim);
QString CapitalizeFirst(const QString& text);
QString ExtractFileNameOnly(const QString& path, bool capitalise);
QString UniqueFileName(const QString& name, const QString& folder);
QString FindSuiteFile(const QString& relativePath);
QString GetConfigFilePath();
QString ReadTextLine(QTextStream& stream);
QString ReadConfigValue(const QString& section, const QString& key);

enum SuiteTool {
    ToolSuite = 1,
    ToolBuilder = 2,
    ToolWrapper = 4,
    ToolEngine = 8,
    ToolExtractor = 16,
    ToolUpdater = 32
};
QString GetLocalVersions(int which);
QString ReplaceBackslashes(const QString& text, const QString& replacement);

} // namespace untGlobal
