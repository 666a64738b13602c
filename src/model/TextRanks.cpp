#include "model/TextRanks.h"

#include <QCollator>
#include <QCollatorSortKey>

#include "platform/FaultInjection.h"

#include <algorithm>
#include <exception>
#include <numeric>
#include <optional>
#include <system_error>
#include <thread>

namespace {
// Below this many texts one thread is quicker than starting others.
constexpr size_t ThreadedFrom = 20'000;

// The text with each character folded as a comparison that ignores case folds it, one code unit for
// one, so that comparing the folded texts exactly orders them as that comparison orders the texts;
// false for a text with a surrogate (such a comparison folds a pair as one character).
bool FoldCase(const QString& text, QString& folded)
{
    folded = text; // shared until a character changes
    const qsizetype size = text.size();
    const QChar* from = text.constData();
    QChar* to = nullptr;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = from[i].unicode();
        char16_t f = c;
        if (c < 0x80) {
            if (c >= u'A' && c <= u'Z')
                f = char16_t(c + (u'a' - u'A'));
        } else {
            if (QChar::isSurrogate(c))
                return false;
            const char32_t wide = QChar::toCaseFolded(char32_t(c));
            if (wide > 0xFFFF)
                return false;
            f = char16_t(wide);
        }
        if (f == c)
            continue;
        if (!to)
            to = folded.data();
        to[i] = QChar(f);
    }
    return true;
}

QCollator MakeCollator(const QLocale& locale)
{
    // The same collation as cCandidateOrder: the locale's order, case ignored.
    QCollator collator{locale};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    return collator;
}

// Runs work(part) for parts 0 .. parts-1, each on its own thread but the last. When a thread cannot
// be started (the system is out of threads or memory), the threads started finish their parts and
// the failure is thrown: the work is not done.
template <class Work> void InParallel(size_t parts, const Work& work)
{
    std::vector<std::thread> threads;
    std::exception_ptr failure;
    try {
        threads.reserve(parts);
        for (size_t p = 0; p + 1 < parts; ++p) {
            if (CheckFault(cFaultOp::ThreadStart))
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            threads.emplace_back([&work, p] { work(p); });
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        work(parts - 1);
    for (std::thread& t : threads)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

class cRanking
{
public:
    cRanking(const std::vector<cTextPart>& parts, const QLocale& locale, const std::atomic<bool>* stop)
        : Parts(parts), Locale(locale), Stop(stop), WithKeys(locale.language() != QLocale::C),
          Texts(parts.size())
    {
        if (WithKeys)
            Keys.resize(parts.size());
        else
            Folded.resize(parts.size());
    }

    cTextRanks Run()
    {
        const size_t count = Parts.size();
        const size_t chunks =
            count < ThreadedFrom ? 1 : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
        std::vector<int> order(count);
        std::iota(order.begin(), order.end(), 0);
        std::vector<size_t> bounds(chunks + 1);
        for (size_t c = 0; c <= chunks; ++c)
            bounds[c] = count * c / chunks;

        // Each thread joins, makes the keys of and sorts its share; a collator serves one thread.
        InParallel(chunks, [&](size_t c) {
            std::optional<QCollator> collator;
            if (WithKeys)
                collator.emplace(MakeCollator(Locale));
            for (size_t i = bounds[c]; i < bounds[c + 1]; ++i) {
                if (Stopped())
                    return;
                const cTextPart& p = Parts[i];
                Texts[i] = p.Tail && !p.Tail->isEmpty() ? *p.Head + *p.Tail : *p.Head;
                if (collator)
                    Keys[i].emplace(collator->sortKey(Texts[i]));
                else if (!FoldCase(Texts[i], Folded[i].Text))
                    Folded[i].Plain = false;
            }
            std::sort(order.begin() + std::ptrdiff_t(bounds[c]),
                      order.begin() + std::ptrdiff_t(bounds[c + 1]),
                      [this](int a, int b) { return Less(a, b); });
        });
        if (Stopped())
            return {};
        // Sorted shares merged in pairs, the pairs of each round side by side.
        std::vector<int> merged(count);
        for (size_t width = 1; width < chunks; width *= 2) {
            const size_t pairs = (chunks + 2 * width - 1) / (2 * width);
            InParallel(pairs, [&](size_t p) {
                const size_t first = bounds[p * 2 * width];
                const size_t middle = bounds[std::min(chunks, p * 2 * width + width)];
                const size_t last = bounds[std::min(chunks, p * 2 * width + 2 * width)];
                std::merge(order.begin() + std::ptrdiff_t(first), order.begin() + std::ptrdiff_t(middle),
                           order.begin() + std::ptrdiff_t(middle), order.begin() + std::ptrdiff_t(last),
                           merged.begin() + std::ptrdiff_t(first),
                           [this](int a, int b) { return Less(a, b); });
            });
            order.swap(merged);
        }

        // Where the class and the text change between neighbours, then counted up.
        std::vector<unsigned char> steps(count, 0);
        InParallel(chunks, [&](size_t c) {
            for (size_t i = std::max<size_t>(bounds[c], 1); i < bounds[c + 1]; ++i) {
                const int a = order[i - 1];
                const int b = order[i];
                steps[i] = (Collate(a, b) != 0 ? 1 : 0) | (Texts[size_t(a)] != Texts[size_t(b)] ? 2 : 0);
            }
        });
        cTextRanks ranks;
        ranks.Class.assign(count, 0);
        ranks.Exact.assign(count, 0);
        int cls = 0;
        int exact = 0;
        for (size_t i = 0; i < count; ++i) {
            cls += steps[i] & 1;
            exact += (steps[i] & 2) >> 1;
            ranks.Class[size_t(order[i])] = cls;
            ranks.Exact[size_t(order[i])] = exact;
        }
        return ranks;
    }

private:
    bool Stopped() const { return Stop && Stop->load(std::memory_order_relaxed); }
    int Collate(int a, int b) const
    {
        if (WithKeys)
            return Keys[size_t(a)]->compare(*Keys[size_t(b)]);
        // Without a locale the collator compares characters, case ignored; its keys would not. The texts
        // folded once compare as quickly as exact ones.
        const cFolded& x = Folded[size_t(a)];
        const cFolded& y = Folded[size_t(b)];
        if (x.Plain && y.Plain)
            return QString::compare(x.Text, y.Text);
        return QString::compare(Texts[size_t(a)], Texts[size_t(b)], Qt::CaseInsensitive);
    }
    bool Less(int a, int b) const
    {
        const int c = Collate(a, b);
        return c != 0 ? c < 0 : QString::compare(Texts[size_t(a)], Texts[size_t(b)]) < 0;
    }

    const std::vector<cTextPart>& Parts;
    const QLocale Locale;
    const std::atomic<bool>* Stop;
    const bool WithKeys;
    std::vector<QString> Texts;
    std::vector<std::optional<QCollatorSortKey>> Keys;
    struct cFolded
    {
        QString Text;
        bool Plain = true; // Text is the folded text; else the texts are compared as they are
    };
    std::vector<cFolded> Folded;
};
} // namespace

cTextRanks RankTexts(const std::vector<cTextPart>& texts, const QLocale& locale,
                     const std::atomic<bool>* stop)
{
    if (texts.empty())
        return {};
    return cRanking(texts, locale, stop).Run();
}
