// The browser test of a page that never answers, at the control's real pass
// interval: only the control's own count of passes ends the wait.

#include "gateway_control/type_library.h"
#include "tests/gateway_control/gateway_fixture.h"

#include <QElapsedTimer>

using namespace gateway_test;
using automation::Variant;

namespace {

class RealPace : public GatewayTest {};

TEST_F(RealPace, APageThatNeverAnswersIsATimeOutWhenThePassesRunOut) {
    web().setTiming(orvanta::TransportTiming());
    put("AutomaticProxy", Variant::boolean(true));
    sim_.fault({{"path", "page"}, {"delay_ms", "300000"}, {"count", "1"}});
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(call("TestConnection").toLong(), orvanta::ORVANTA_TEST_TIMER);
    // 1200 passes of 100 ms each at least.
    EXPECT_GE(clock.elapsed(), 120000);
    EXPECT_EQ(get("ErrCode").toLong(), orvanta::ORVANTA_ERROR_NETWORK);
    EXPECT_TRUE(sim_.requestBodies().isEmpty());
    EXPECT_EQ(web().m_iPassedWeb, 0);
}

} // namespace
