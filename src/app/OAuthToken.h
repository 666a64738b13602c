#pragma once

#include <QString>

// What the sign-in reads of a provider's token answer beyond the token itself.

// The "email" claim of a JSON web token's payload (an id_token); empty when there is none.
QString EmailOfIdToken(const QString& idToken);
