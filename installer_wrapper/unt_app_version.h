#pragma once

#include <QByteArray>
#include <QString>

// The version information of a file, read from the version block the build
// writes into every program of the suite.
class TVersionInfo {
public:
    static constexpr int kKeyCount = 10;
    static const char* const kKeys[kKeyCount];

    explicit TVersionInfo(const QString& path);

    bool valid() const { return valid_; }
    QString translation() const { return translation_; }

    QString GetValue(const QString& key) const;
    QString GetValueByIndex(int index) const;
    QString GetMajor() const;
    QString GetMinor() const;
    QString GetRelease() const;
    QString GetBuild() const;

private:
    QString fileVersionField(int n) const;

    QByteArray block_;
    QString translation_;
    bool valid_ = false;
    QString values_[kKeyCount];
};
