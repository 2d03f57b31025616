#pragma once

#include <QString>

namespace desktop {

// The desktop's settings that have no built-in value, from the INI file named
// by PELMAR_CONFIG, else Pelmar.ini in the program folder. Missing values are
// empty.
struct PelmarConfig {
    QString file;
    // [Gateway] ApplicationCode: given to the control's ZMRcode.
    QString applicationCode;

    static QString fileName(const QString& programFolder);
    static PelmarConfig load(const QString& programFolder);
};

} // namespace desktop
