#pragma once

#include "platform/automation/connection_point.h"
#include "platform/automation/dispatch.h"

namespace orvanta {

// The control. Holds no settings of its own: every member reads and changes
// the module state of the calling thread (Start::state()).
class OrvantaActiveX : public automation::ControlObject {
public:
    // Initialize: resets the thread's module state (a second instance on the
    // same thread therefore resets the first one's settings).
    static std::shared_ptr<OrvantaActiveX> create();
    // Terminate: empties and releases the thread's collections.
    ~OrvantaActiveX() override;

    const automation::TypeInfo& typeInfo() const override;
    automation::ConnectionPoint* connectionPoint() override {
        return &events_;
    } // __OrvantaActiveX: no events

    void initProperties() override;
    void readProperties(automation::PropertyBag& bag) override;
    void writeProperties(automation::PropertyBag& bag) override;

    // The control's size in twips; the host cannot change it.
    static constexpr int kWidthTwips = 550;
    static constexpr int kHeightTwips = 450;
    int widthTwips() const { return width_; }
    int heightTwips() const { return height_; }
    void resize(int widthTwips, int heightTwips); // Resize: snaps back

private:
    OrvantaActiveX() = default;
    void initialize();
    void fixSize();

    automation::Variant getLastRespose();
    automation::Variant getLastRequest();
    automation::Variant getVersion();
    automation::Variant getErrDescription();
    automation::Variant getErrCode();
    automation::Variant getEncryptSSL();
    void putEncryptSSL(const automation::Variant& v);
    automation::Variant getTestMode();
    void putTestMode(const automation::Variant& v);
    automation::Variant getUserName();
    void putUserName(const automation::Variant& v);
    automation::Variant getPassword();
    void putPassword(const automation::Variant& v);
    automation::Variant getAutomaticProxy();
    void putAutomaticProxy(const automation::Variant& v);
    automation::Variant getProxy();
    void putProxy(const automation::Variant& v);
    automation::Variant getProxyPort();
    void putProxyPort(const automation::Variant& v);
    automation::Variant getProxyUsername();
    void putProxyUsername(const automation::Variant& v);
    automation::Variant getProxyPassword();
    void putProxyPassword(const automation::Variant& v);
    automation::Variant getZMRcode();
    void putZMRcode(const automation::Variant& v);
    // The gateway operations.
    automation::Variant getNotifyServer();
    automation::Variant getNotifyUser();
    automation::Variant getForeignCountry();
    automation::Variant delMessage(const automation::Args& args);
    automation::Variant getCredit(const automation::Args& args);
    automation::Variant testConnection(const automation::Args& args);
    automation::Variant getMessagesToSend();
    automation::Variant getMessagesToNotify();
    automation::Variant getReceptionKeys();

    int width_ = kWidthTwips;
    int height_ = kHeightTwips;
    automation::ConnectionPoint events_;
};

} // namespace orvanta
