#include "gateway_control/quor_reception_keys.h"

#include "gateway_control/dispatch_ids.h"
#include "gateway_control/resources.h"
#include "gateway_control/start.h"
#include "gateway_control/type_library.h"
#include "platform/automation/type_info.h"

namespace orvanta {

using automation::Args;
using automation::Variant;

std::shared_ptr<QuorReceptionKeys> QuorReceptionKeys::create() {
    return std::shared_ptr<QuorReceptionKeys>(new QuorReceptionKeys());
}

bool QuorReceptionKeys::AddReceptionKey(const std::shared_ptr<QuorReceptionKey>& key) {
    // The text the key has at this moment becomes its lookup key, so SetKeyReceived must have run
    // before.
    return keys_.add(key->keyReceived(), key);
}

void QuorReceptionKeys::ClearList() {
    // The create after the release leaves the list ready for further adds, as the constructor
    // does.
    keys_.release();
    keys_.create();
}

bool QuorReceptionKeys::FillReceptionKeys() {
    Start::guarded([&] {
        Start::clearError();
        ModuleState& s = Start::state();
        if (s.userName.isEmpty() || s.password.isEmpty())
            Start::raiseError(ORVANTA_ERROR_AUTHENTICATION,
                              errorText(ORVANTA_ERROR_AUTHENTICATION) +
                                  Start::unreadableCause({QStringLiteral("Password")}));
        Start::GetAccountInfo();
        if (s.receptionKeys)
            s.receptionKeys->ClearList();
        s.receptionKeys = create();
        const auto keys = s.receptionKeys; // kept alive while the keys are asked for
        QString list = s.receptionKeyList;
        if (list.isEmpty() || list == QLatin1String("NULL"))
            return;
        if (list.endsWith(u',')) {
            list.chop(1);
            s.receptionKeyList = list;
        }
        for (const QString& text : list.split(u',')) {
            auto key = QuorReceptionKey::create();
            key->SetKeyReceived(text);
            try {
                key->Update();
            } catch (const automation::AutomationError&) {
                // The key is kept with what the gateway told so far; narrower than
                // ignoringErrors, so that a fault of this program is not taken for one.
            }
            keys->AddReceptionKey(key);
        }
    });
    return true;
}

// The readers ignore errors: an unknown text or position gives Nothing.
Variant QuorReceptionKeys::itemReceptionKey(const Args& args) {
    return Variant::object(keys_.find(automation::argAt(args, 0).toString()));
}
Variant QuorReceptionKeys::item(const Args& args) {
    return keys_.item(automation::argAt(args, 0));
}
Variant QuorReceptionKeys::count() {
    return keys_.count();
}
Variant QuorReceptionKeys::newEnum() {
    return keys_.newEnum();
}

const automation::TypeInfo& QuorReceptionKeys::typeInfo() const {
    using B = automation::TypeInfoBuilder<QuorReceptionKeys>;
    namespace id = dispid::QuorReceptionKeys;
    using C = QuorReceptionKeys;
    static const automation::TypeInfo ti =
        B(ids::QuorReceptionKeys.className, ids::QuorReceptionKeys.clsid,
          ids::QuorReceptionKeys.interfaceName, ids::QuorReceptionKeys.iid)
            .library(QStringLiteral("Orvanta"))
            .help(QStringLiteral("Chiavi di ricezione"), 5000)
            .get(QStringLiteral("ItemReceptionKey"), id::ItemReceptionKey,
                 QStringLiteral("Restituisce la chiave con il testo indicato"), 5010, &C::itemReceptionKey)
            .required(1)
            .get(QStringLiteral("Item"), id::Item,
                 QStringLiteral("Restituisce la chiave alla posizione indicata"), 5020, &C::item)
            .required(1)
            .get(QStringLiteral("Count"), id::Count, QStringLiteral("Numero di chiavi"), 5030, &C::count)
            .get(QStringLiteral("NewEnum"), id::NewEnum, QStringLiteral("Enumeratore delle chiavi"), 5040,
                 &C::newEnum)
            .build();
    return ti;
}

} // namespace orvanta
