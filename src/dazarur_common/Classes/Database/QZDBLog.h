#pragma once
// Log lines of the microblog store begin with the source line and the
// function: "[<line>] <function> ...".
#include "platform/core/Log.h"

#include <string>

#define QZ_DB_PREFIX ("[" + std::to_string(__LINE__) + "] " + std::string(__func__) + " ")
#define QZ_DB_LOG(text) ::platform::log::debug("QZDB", QZ_DB_PREFIX + (text))
