#pragma once

#include <QString>

// A working folder that belongs to one run alone. Several copies of a
// program may extract side by side into one temporary folder: each gets a
// folder of its own, made fresh under a name no other run can have, and
// holds a lock on it while it lives, so that a later run can tell the
// leftover of a run that ended from the folder of a run still at work.
namespace platform::system {

class RunFolder {
public:
    RunFolder() = default;
    ~RunFolder();
    RunFolder(RunFolder&& other) noexcept;
    RunFolder& operator=(RunFolder&& other) noexcept;
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    // Makes `parent`/`name`.XXXXXX (six random characters), mode 0700, and
    // locks it; programs started while the object lives hold the lock too.
    // `parent` must exist. Invalid when the folder cannot be made.
    static RunFolder create(const QString& parent, const QString& name);

    bool isValid() const { return fd_ >= 0; }
    QString path() const { return path_; }

    // Removes the folder with everything in it and lets the lock go; true
    // when nothing is left at the path.
    bool remove();

private:
    void release();

    int fd_ = -1;
    QString path_;
};

// Removes the folders `parent`/`name`.XXXXXX (and the hidden
// `parent`/.`name`.XXXXXX of earlier versions) that this user owns and that
// no run holds any more: what runs that failed or were killed left behind.
// Links, files and folders of other users under such names are left alone.
void removeLeftoverRunFolders(const QString& parent, const QString& name);

} // namespace platform::system
