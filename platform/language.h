// The language the game speaks. Japanese is the game's own: every text is
// written in Japanese in the code, and that text is also the message's
// name. English comes from a table the build makes from po/en.po; looking a
// text up gives its English, or the text itself when there is none.
//
// Only two places translate: the text slots (TextToSlot looks up the whole
// text it is given) and FormatText, which looks up its format before
// formatting and every text it puts in for a %s. In Japanese neither looks
// anything up, so every byte stays as it always was.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

enum class Language : uint8_t { Japanese, English };

Language CurrentLanguage();
// English also needs the Latin glyph sheet: the first switch to English
// loads it into its texture slot.
void SetLanguage(Language language);

// The English of a game text (Shift-JIS, as the code writes it), or the
// text itself in Japanese or when the table has no entry for it.
const char* Translate(const char* text);

// snprintf for the game's "%s" and "%d" formats. In English the format and
// every %s text are translated first; the formats keep their placeholders
// in the same order, so the arguments need no reordering. Returns what
// snprintf returns.
int FormatText(char* out, size_t size, const char* format, ...);
int FormatTextV(char* out, size_t size, const char* format, va_list args);

// The language asked for by the environment's values: QUORVATH_LANG ("ja"
// or "en") first; otherwise the system's locale as gettext reads it
// (LC_ALL, then LC_MESSAGES, then LANG, with LANGUAGE's first entry
// preferred unless the locale is C or POSIX). Japanese for a Japanese,
// unset, C or POSIX locale, English for any other.
struct LanguageEnvironment {
    const char* override = nullptr;  // QUORVATH_LANG
    const char* language = nullptr;  // LANGUAGE
    const char* all = nullptr;       // LC_ALL
    const char* messages = nullptr;  // LC_MESSAGES
    const char* lang = nullptr;      // LANG
};
Language ChooseLanguage(const LanguageEnvironment& environment);
// A single language tag ("ja", "ja_JP.UTF-8", "en-GB", "C"); nullptr or an
// empty tag counts as not set, which is Japanese.
Language LanguageOfTag(const char* tag);

// One entry of the generated table: the Japanese text and its English,
// both as the game stores texts. The table is sorted by the Japanese bytes.
struct MessageTranslation {
    const char* japanese;
    const char* english;
};
extern const MessageTranslation kEnglishMessages[];
extern const int kEnglishMessageCount;
