/*
 * Defines the transport's log category, with debug messages off by default.
 */
#include "platform/net/net_log.h"

Q_LOGGING_CATEGORY(lcNet, "pelmar.net", QtInfoMsg)
