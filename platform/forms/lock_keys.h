#pragma once

#include <QObject>

#include <memory>
#include <optional>

namespace forms {

// The keyboard's lock states (caps lock, num lock) as the display server
// tells them. Under X11 they are read through XKB on the connection Qt
// holds, and changed() follows every change; where no server tells them
// (the offscreen platform, Wayland) both read as unknown and changed() never
// comes.
class LockKeys : public QObject {
    Q_OBJECT
public:
    // One per application, made on first use after the QGuiApplication.
    static LockKeys& instance();
    ~LockKeys() override;

    std::optional<bool> capsLock() const { return caps_; }
    std::optional<bool> numLock() const { return num_; }

signals:
    void changed();

private:
    LockKeys();
    void read();

    struct X11;
    std::unique_ptr<X11> x11_;
    std::optional<bool> caps_;
    std::optional<bool> num_;
};

} // namespace forms
