#include "platform/forms/lock_keys.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>

#ifdef FORMS_HAVE_XKB
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
// The XKB protocol header names a field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>
#endif

namespace forms {

#ifdef FORMS_HAVE_XKB

// The XKB side: the keymap and state of the core keyboard, read again at
// each state change the server reports.
struct LockKeys::X11 : QAbstractNativeEventFilter {
    explicit X11(LockKeys& owner, xcb_connection_t* c) : owner_(owner), connection(c) {}
    ~X11() override {
        if (context)
            xkb_context_unref(context);
    }

    bool start() {
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(connection, &xcb_xkb_id);
        if (!ext || !ext->present)
            return false;
        firstEvent = ext->first_event;
        // Qt has set up the extension on its connection; this asks again only
        // for the events that tell lock changes, keeping what Qt asked.
        xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr);
        device = xkb_x11_get_core_keyboard_device_id(connection);
        context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        if (device < 0 || !context)
            return false;
        const uint16_t details = XCB_XKB_STATE_PART_MODIFIER_LOCK | XCB_XKB_STATE_PART_MODIFIER_STATE;
        // The state events with the details that carry lock changes; the
        // other details stay as Qt chose them.
        xcb_xkb_select_events_details_t wanted{};
        wanted.affectState = details;
        wanted.stateDetails = details;
        xcb_xkb_select_events_aux(connection, xcb_xkb_device_spec_t(device), XCB_XKB_EVENT_TYPE_STATE_NOTIFY,
                                  0, XCB_XKB_EVENT_TYPE_STATE_NOTIFY, 0, 0, &wanted);
        xcb_flush(connection);
        QCoreApplication::instance()->installNativeEventFilter(this);
        return true;
    }

    // Both states, or nothing when the server cannot be asked.
    bool read(bool& caps, bool& num) const {
        xkb_keymap* keymap =
            xkb_x11_keymap_new_from_device(context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
        if (!keymap)
            return false;
        xkb_state* state = xkb_x11_state_new_from_device(keymap, connection, device);
        if (!state) {
            xkb_keymap_unref(keymap);
            return false;
        }
        caps = isOn(keymap, state, XKB_LED_NAME_CAPS, XKB_MOD_NAME_CAPS);
        num = isOn(keymap, state, XKB_LED_NAME_NUM, XKB_MOD_NAME_NUM);
        xkb_state_unref(state);
        xkb_keymap_unref(keymap);
        return true;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != firstEvent)
            return false;
        // XKB events share one event code; the kind is the second byte.
        if (event->pad0 == XCB_XKB_STATE_NOTIFY)
            owner_.read();
        return false;
    }

    LockKeys& owner_;
    xcb_connection_t* connection;
    uint8_t firstEvent = 0;
    int32_t device = -1;
    xkb_context* context = nullptr;

private:
    // A lock is on when its light is; a keymap without the light tells it
    // by the locked modifier.
    static bool isOn(xkb_keymap* keymap, xkb_state* state, const char* led, const char* mod) {
        if (xkb_keymap_led_get_index(keymap, led) != XKB_LED_INVALID)
            return xkb_state_led_name_is_active(state, led) > 0;
        return xkb_state_mod_name_is_active(state, mod, XKB_STATE_MODS_LOCKED) > 0;
    }
};

LockKeys::LockKeys() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x && x->connection()) {
        x11_ = std::make_unique<X11>(*this, x->connection());
        if (!x11_->start())
            x11_.reset();
    }
    read();
}

void LockKeys::read() {
    bool caps = false, num = false;
    if (!x11_ || !x11_->read(caps, num))
        return;
    if (caps_ == caps && num_ == num)
        return;
    caps_ = caps;
    num_ = num;
    emit changed();
}

#else

struct LockKeys::X11 {};

LockKeys::LockKeys() = default;

void LockKeys::read() {}

#endif

LockKeys::~LockKeys() {
#ifdef FORMS_HAVE_XKB
    // As a child of the application it may go after the application has
    // left, taking its filters with it.
    if (x11_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(x11_.get());
#endif
}

LockKeys& LockKeys::instance() {
    // Owned by the application, so that it goes before the connection does.
    static LockKeys* keys = [] {
        auto* k = new LockKeys;
        k->setParent(QCoreApplication::instance());
        return k;
    }();
    return *keys;
}

} // namespace forms
