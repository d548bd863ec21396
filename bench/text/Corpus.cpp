/*
 * Generates Persian news-like paragraphs by choosing sentence templates at random and filling
 * their slots from fixed tables of names and numbers. persianNewsCorpus owns a single Mersenne
 * Twister and passes it to fill, so the sentence count, each template choice and every slot value
 * come from one stream in a fixed order. With the same standard library, every call gives
 * identical paragraphs. Changing a table's size, a template's slots or the order of draws changes
 * every paragraph that follows.
 */
#include "Corpus.h"

#include <array>
#include <random>

namespace tandemlark::bench {

namespace {

const std::array<const char*, 10> kClubs = {
    "استقلال",         "پرسپولیس",      "سپاهان", "تراکتور",    "فولاد",
    "ذوب‌آهن", "گل‌گهر", "ملوان",  "نفت آبادان", "آلومینیوم اراک"};
const std::array<const char*, 8> kPlayers = {"رضا محمدی",   "امید حسینی", "حمید نوروزی",
                                             "سعید کاظمی",  "مهدی رحیمی", "علی صادقی",
                                             "کاوه یزدانی", "بهروز شکیبا"};
const std::array<const char*, 5> kNations = {"ژاپن", "کره جنوبی", "استرالیا", "عربستان", "قطر"};

// Sentences with slots: {c} club, {d} another club, {p} player, {n} nation,
// {w} week, {m} minute, {a}/{b} goals.
const std::array<const char*, 18> kSentences = {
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
    "بلیت‌های این مسابقه از ساعت {m} صبح (به وقت تهران) به "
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

// Copies the template and replaces each three-character slot "{x}" with a random value. A '{' not
// followed two characters later by '}' is copied as it stands. For example, "a{m}b" matches at
// i=1, appends a minute, and jumps i to 3; the loop's increment then moves on to 'b'.
std::string fill(const std::string& templ, std::mt19937& rng) {
    const auto pick = [&rng](std::size_t n) {
        // Gives an index from 0 to n-1. It needs n above 0, and every call below passes at least
        // 5.
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    std::string out;
    for (std::size_t i = 0; i < templ.size(); ++i) {
        if (templ[i] == '{' && i + 2 < templ.size() && templ[i + 2] == '}') {
            switch (templ[i + 1]) {
                case 'c':
                // {c} and {d} each draw from the clubs on their own, so a sentence can name the
                // same club twice.
                case 'd':
                    out += kClubs[pick(kClubs.size())];
                    break;
                case 'p':
                    out += kPlayers[pick(kPlayers.size())];
                    break;
                case 'n':
                    out += kNations[pick(kNations.size())];
                    break;
                case 'w':
                    // pick(30) gives 0 to 29, so a week is 1 to 30.
                    out += std::to_string(1 + pick(30));
                    break;
                case 'm':
                    out += std::to_string(1 + pick(90));
                    break;
                // Covers {a}, {b} and any other letter: a goal count from 0 to 4.
                default:
                    out += std::to_string(pick(5));
                    break;
            }
            // Skips the slot letter and the '}'; the loop's increment then moves past the slot.
            i += 2;
        } else {
            out += templ[i];
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> persianNewsCorpus(std::size_t targetBytes) {
    // A fixed seed makes the corpus the same on every run.
    std::mt19937 rng(20240611);
    std::vector<std::string> paragraphs;
    std::size_t total = 0;
    // Stops only once the size has reached the target, so the result can exceed it by up to one
    // paragraph. A target of 0 gives an empty vector.
    while (total < targetBytes) {
        std::string paragraph;
        const int sentences = std::uniform_int_distribution<int>(3, 6)(rng);
        for (int s = 0; s < sentences; ++s) {
            if (s > 0) paragraph += ' ';
            const std::size_t k =
                std::uniform_int_distribution<std::size_t>(0, kSentences.size() - 1)(rng);
            paragraph += fill(kSentences[k], rng);
        }
        // Counts UTF-8 bytes, not characters.
        total += paragraph.size();
        paragraphs.push_back(std::move(paragraph));
    }
    return paragraphs;
}

}  // namespace tandemlark::bench
