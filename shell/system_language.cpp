/*
 * Gathers the environment's language variables for ChooseLanguage to decide, or asks Windows
 * itself.
 */
#include "shell/system_language.h"

#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

Language SystemLanguage() {
    LanguageEnvironment e;
    e.override = std::getenv("QUORVATH_LANG");
#ifdef _WIN32
    // Only an exact ja or en counts; fr falls through to the mask below, which drops the
    // sublanguage: 0x0411 & 0x3FF is 0x11, Japanese.
    if (e.override && (std::strcmp(e.override, "ja") == 0 || std::strcmp(e.override, "en") == 0))
        return ChooseLanguage(e);
    // 0x11 is LANG_JAPANESE, the primary language of every Japanese locale.
    return (GetUserDefaultUILanguage() & 0x3FF) == 0x11 ? Language::Japanese : Language::English;
#else
    e.language = std::getenv("LANGUAGE");
    e.all = std::getenv("LC_ALL");
    e.messages = std::getenv("LC_MESSAGES");
    e.lang = std::getenv("LANG");
    return ChooseLanguage(e);
#endif
}
