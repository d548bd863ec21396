/*
 * Every string is drawn from fixed tables by one Mersenne Twister that each instance owns, so
 * output depends only on the seed and the order of calls. sentence picks a template and fill
 * replaces its slots. paragraph joins three to six sentences. paragraphs and text repeat paragraph
 * until a byte count is reached; text then trims at a character boundary and pads with full stops
 * to an exact size. club and player are static and never touch the generator.
 */
#pragma once

// News-like Persian prose for tests, fake services and benchmarks: sentences
// with club and player names, scores, dates, a few Latin names, commas,
// question marks and parentheses, generated deterministically from a seed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tandemlark::testing {

class PersianProse {
  public:
    explicit PersianProse(std::uint32_t seed = 20240611) : rng_(seed) {}

    static constexpr std::size_t kClubCount = 10;
    // The index wraps, so any value is valid: club(12) is club(2) and player(9) is player(1).
    static const char* club(std::size_t i) { return clubs()[i % clubs().size()]; }
    static const char* player(std::size_t i) { return players()[i % players().size()]; }

    // One sentence, its slots filled.
    std::string sentence() { return fill(sentences()[pick(sentences().size())]); }
    // Three to six sentences.
    std::string paragraph() {
        std::string paragraph;
        // Both bounds are inclusive.
        const int count = std::uniform_int_distribution<int>(3, 6)(rng_);
        for (int s = 0; s < count; ++s) {
            // One space separates sentences, with none at either end.
            if (s > 0) paragraph += ' ';
            paragraph += sentence();
        }
        return paragraph;
    }
    // Paragraphs until their UTF-8 size reaches `targetBytes`.
    std::vector<std::string> paragraphs(std::size_t targetBytes) {
        std::vector<std::string> out;
        std::size_t total = 0;
        // Stops at the first paragraph that brings the byte total to or past the target, so the
        // last one may overshoot; a target of 0 gives an empty vector.
        while (total < targetBytes) {
            out.push_back(paragraph());
            total += out.back().size();
        }
        return out;
    }
    // Paragraphs, one a line, of exactly `bytes` bytes of UTF-8 (at least
    // one): the last paragraph is cut between two characters and ends with
    // full stops.
    std::string text(std::size_t bytes) {
        std::string out;
        // Paragraphs are joined by newlines until the text holds at least `bytes` bytes.
        while (out.size() < bytes) {
            if (!out.empty()) out += '\n';
            out += paragraph();
        }
        // Keeping one byte fewer than asked leaves room for at least one full stop.
        out.resize(bytes - 1);
        // Back to the start of the character cut in two, and that one goes.
        while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xc0) == 0x80)
            out.pop_back();
        // Bytes from 0xc0 up lead a multibyte character. Trailing continuation bytes go, then
        // their lead byte, so the last multibyte character is dropped even when the cut fell after
        // it; an ASCII last byte stays. Example: bytes = 10, cut to 9, bytes 8 and 9 one two-byte
        // letter: both go, and three stops follow.
        if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xc0) out.pop_back();
        out.resize(bytes, '.');
        return out;
    }

  private:
    // The result lies in 0..n-1; every caller passes a table size or a nonzero constant.
    std::size_t pick(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
    }

    static const std::array<const char*, kClubCount>& clubs() {
        static const std::array<const char*, kClubCount> names = {
            "استقلال",         "پرسپولیس",      "سپاهان", "تراکتور",    "فولاد",
            "ذوب‌آهن", "گل‌گهر", "ملوان",  "نفت آبادان", "آلومینیوم اراک"};
        return names;
    }
    static const std::array<const char*, 8>& players() {
        static const std::array<const char*, 8> names = {"رضا محمدی",   "امید حسینی", "حمید نوروزی",
                                                         "سعید کاظمی",  "مهدی رحیمی", "علی صادقی",
                                                         "کاوه یزدانی", "بهروز شکیبا"};
        return names;
    }
    static const std::array<const char*, 5>& nations() {
        static const std::array<const char*, 5> names = {"ژاپن", "کره جنوبی", "استرالیا", "عربستان",
                                                         "قطر"};
        return names;
    }
    // Sentences with slots: {c} club, {d} another club, {p} player, {n}
    // nation, {w} week, {m} minute, {a}/{b} goals.
    static const std::array<const char*, 18>& sentences() {
        static const std::array<const char*, 18> templates = {
            "تیم ملی فوتبال ایران امروز در ورزشگاه آزادی با تیم {n} بازی "
            "می‌کند.",
            "سرمربی تیم {c} پیش از دیدار گفت بازیکنانش برای کسب سه امتیاز آماده هستند.",
            "در هفته {w} لیگ برتر، {c} با نتیجه {a} بر {b} مقابل {d} به پیروزی رسید.",
            "گل اول این دیدار را {p} در دقیقه {m} به ثمر رساند.",
            "هواداران در پایان بازی از عملکرد تیم خود ابراز رضایت کردند.",
            "باشگاه {c} اعلام کرد قرارداد {p} برای دو فصل دیگر تمدید شد.",
            "داور مسابقه در نیمه دوم یک کارت قرمز به مدافع میهمان نشان داد.",
            "به گزارش خبرنگار ما، تمرینات تیم از روز شنبه آغاز "
            "می‌شود.",
            "آیا {c} می‌تواند در جام حذفی هم قهرمان شود؟",
            "بلیت‌های این مسابقه از ساعت {m} صبح (به وقت تهران) "
            "به "
            "فروش "
            "می‌رسد.",
            "مهاجم جوان تیم پس از مصدومیت طولانی به ترکیب اصلی بازگشت.",
            "کمیته انضباطی فدراسیون فوتبال رای خود را درباره این پرونده صادر کرد.",
            "{p} پیش از این در باشگاه Real Madrid و FC Porto هم بازی کرده است.",
            "لیگ قهرمانان آسیا، مرحله گروهی، هفته {w}: {c} {a}-{b} {d}.",
            "مدیرعامل باشگاه {d} از استعفای خود خبر داد و گفت دلیل آن مشکلات مالی است.",
            "در جدول رده‌بندی، {c} با {m} امتیاز در صدر قرار دارد و "
            "{d} "
            "دوم "
            "است.",
            "کارشناسان معتقدند خط دفاعی تیم در این فصل بهترین عملکرد را داشته است.",
            "بازی برگشت دو تیم هفته آینده در شهر تبریز برگزار خواهد شد."};
        return templates;
    }

    // A slot is exactly three bytes: '{', a letter, '}'. Multibyte UTF-8 bytes are all at least
    // 0x80, so they never match a brace and Persian text is copied byte for byte; a brace without
    // '}' two bytes on is copied too.
    std::string fill(const std::string& templ) {
        std::string out;
        for (std::size_t i = 0; i < templ.size(); ++i) {
            if (templ[i] == '{' && i + 2 < templ.size() && templ[i + 2] == '}') {
                switch (templ[i + 1]) {
                    case 'c':
                    // {c} and {d} draw independently, so a sentence can name the same club twice.
                    case 'd':
                        out += clubs()[pick(clubs().size())];
                        break;
                    case 'p':
                        out += players()[pick(players().size())];
                        break;
                    case 'n':
                        out += nations()[pick(nations().size())];
                        break;
                    case 'w':
                        // Weeks run from 1 to 30, minutes from 1 to 90.
                        out += std::to_string(1 + pick(30));
                        break;
                    case 'm':
                        out += std::to_string(1 + pick(90));
                        break;
                    // {a}, {b} and any other letter become a number from 0 to 4.
                    default:
                        out += std::to_string(pick(5));
                        break;
                }
                // With the loop's increment this steps over all three bytes of the slot.
                i += 2;
            } else {
                out += templ[i];
            }
        }
        return out;
    }

    // Every draw, in paragraph and pick, advances this one generator.
    std::mt19937 rng_;
};

}  // namespace tandemlark::testing
