/*
 * Holds the one current language and finds the English of a Japanese text by binary search in the
 * sorted message table. FormatText hands its arguments to FormatTextV, which in English passes the
 * format and each %s text through Translate, so output follows the last SetLanguage.
 * ChooseLanguage works out a language from environment values, judging locale tags with
 * LanguageOfTag, and returns it without making it current.
 */
#include "platform/language.h"

#include <cstdio>
#include <cstring>

#include "platform/graphics.h"

namespace {

Language current = Language::Japanese;

// Shift-JIS compares byte by byte as unsigned, as the table was sorted.
int CompareBytes(const char* a, const char* b) {
    return std::strcmp(a, b);  // strcmp compares as unsigned char
}

// Appends text to out[*length..size-1], keeping the NUL; counts every byte
// as snprintf would, even those that do not fit.
void Append(char* out, size_t size, size_t* length, const char* text, size_t n) {
    // *length runs on past the buffer: with size 4, "abcde" stores "abc" and leaves 5. Testing
    // size > 0 first keeps size - 1 from wrapping round.
    for (size_t i = 0; i < n; ++i, ++*length) {
        if (size > 0 && *length < size - 1) out[*length] = text[i];
    }
}

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

}  // namespace

Language CurrentLanguage() { return current; }

void SetLanguage(Language language) {
    current = language;
    if (language == Language::English && !TextureLoaded(LatinGlyphSlot))
        LoadTexture("texture/latin.bmp", LatinGlyphSlot);
}

const char* Translate(const char* text) {
    if (current == Language::Japanese || !text) return text;
    int lo = 0, hi = kEnglishMessageCount;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        const int order = CompareBytes(kEnglishMessages[mid].japanese, text);
        if (order == 0) return kEnglishMessages[mid].english;
        if (order < 0) lo = mid + 1;
        else hi = mid;
    }
    return text;
}

int FormatTextV(char* out, size_t size, const char* format, va_list args) {
    // The English path below knows just %s, %d and %%; any other specifier is copied as text and
    // takes no argument, so a new one needs its own branch.
    if (current == Language::Japanese) return std::vsnprintf(out, size, format, args);
    size_t length = 0;
    for (const char* p = Translate(format); *p != 0; ++p) {
        // Shift-JIS trail bytes start at 0x40, so a '%' byte is never half of a character.
        if (p[0] == '%' && p[1] == 's') {
            // The argument is taken even when it is null and adds nothing, which keeps the later
            // ones in step.
            const char* text = Translate(va_arg(args, const char*));
            if (text) Append(out, size, &length, text, std::strlen(text));
            ++p;
        } else if (p[0] == '%' && p[1] == 'd') {
            char number[16];
            const int n = std::snprintf(number, sizeof number, "%d", va_arg(args, int));
            Append(out, size, &length, number, static_cast<size_t>(n));
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            Append(out, size, &length, "%", 1);
            ++p;
        } else {
            Append(out, size, &length, p, 1);
        }
    }
    if (size > 0) out[length < size ? length : size - 1] = 0;
    return static_cast<int>(length);
}

int FormatText(char* out, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = FormatTextV(out, size, format, args);
    va_end(args);
    return n;
}

Language LanguageOfTag(const char* tag) {
    if (!tag || !*tag) return Language::Japanese;
    if (std::strcmp(tag, "C") == 0 || std::strcmp(tag, "POSIX") == 0 || StartsWith(tag, "C."))
        return Language::Japanese;
    // The third byte must end the tag or separate its parts, so "jav" is not taken for Japanese.
    if (StartsWith(tag, "ja") && (tag[2] == 0 || tag[2] == '_' || tag[2] == '-' || tag[2] == '.' || tag[2] == '@'))
        return Language::Japanese;
    return Language::English;
}

Language ChooseLanguage(const LanguageEnvironment& e) {
    if (e.override && std::strcmp(e.override, "ja") == 0) return Language::Japanese;
    if (e.override && std::strcmp(e.override, "en") == 0) return Language::English;
    // An empty value counts as unset and passes the choice on. A Japanese locale does not settle
    // it yet: ja_JP with LANGUAGE "en:ja" gives English.
    const char* locale = e.all && *e.all ? e.all : e.messages && *e.messages ? e.messages : e.lang;
    // gettext ignores LANGUAGE when the locale is C or POSIX, and so do we.
    if (LanguageOfTag(locale) == Language::Japanese && !(locale && *locale && StartsWith(locale, "ja")))
        return Language::Japanese;
    if (e.language && *e.language) {
        char first[64];
        size_t n = 0;
        while (e.language[n] && e.language[n] != ':' && n + 1 < sizeof first) {
            first[n] = e.language[n];
            ++n;
        }
        first[n] = 0;
        // A leading colon leaves no first entry, and the locale decides.
        if (n > 0) return LanguageOfTag(first);
    }
    return LanguageOfTag(locale);
}
