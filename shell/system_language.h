// The language the system asks for, read where each system keeps it: the
// shell holds what differs between Linux, Windows and the browser.
#pragma once

#include "platform/language.h"

// QUORVATH_LANG=ja or en first; then on Windows the user's interface
// language, elsewhere the locale's variables as gettext reads them (in the
// browser the page decides afterwards, from navigator.languages and ?lang=).
Language SystemLanguage();
