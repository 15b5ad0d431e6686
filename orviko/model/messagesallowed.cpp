#include "orviko/model/messagesallowed.h"

namespace {
// Shared by the whole process; notices are allowed until switched off.
bool messagesAllowed = true;
}

bool MessagesAllowed() { return messagesAllowed; }
void SetMessagesAllowed(bool allowed) { messagesAllowed = allowed; }
