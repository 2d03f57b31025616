#pragma once

#include <QString>

namespace orvanta {

// The folder of the loaded Orvanta library.
QString libraryFolder();

// Settings with no built-in value, from the INI file named by ORVANTA_CONFIG,
// else Orvanta.ini beside the library: [Gateway] Host, Serial, CAFile and
// [Service] WebHost, SupportMail. Missing values are empty. Read afresh on
// every call, so a changed file counts from the next request on.
struct OrvantaConfig {
    QString file;
    QString gatewayHost;
    QString serial;
    QString caFile;
    QString webHost;
    QString supportMail;

    static QString fileName();
    static OrvantaConfig load();
};

// The client serial for a request being built: 20 capital letters and
// digits. Raises an automation error that names the file when it is missing
// or malformed; there is no built-in serial.
QString requireSerial();

} // namespace orvanta
