// The java.time and java.util proxies against the running virtual machine:
// a local date built, shifted and formatted, a zoned date-time across a
// zone's daylight-saving rule, durations and periods, collections, maps and
// optionals, primitive streams, a collector, and the default members of
// functional interfaces. The collections and the collector come from Java
// (through JNI), as a native caller gets them from other Java code.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LibraryCalls.h"
#include "java/lang/J_java_lang_CharSequence.h"
#include "java/lang/J_java_lang_Object.h"
#include "java/time/J_java_time_Clock.h"
#include "java/time/J_java_time_DayOfWeek.h"
#include "java/time/J_java_time_Duration.h"
#include "java/time/J_java_time_Instant.h"
#include "java/time/J_java_time_LocalDate.h"
#include "java/time/J_java_time_LocalDateTime.h"
#include "java/time/J_java_time_LocalTime.h"
#include "java/time/J_java_time_Month.h"
#include "java/time/J_java_time_OffsetDateTime.h"
#include "java/time/J_java_time_OffsetTime.h"
#include "java/time/J_java_time_Period.h"
#include "java/time/J_java_time_ZoneId.h"
#include "java/time/J_java_time_ZoneOffset.h"
#include "java/time/J_java_time_ZonedDateTime.h"
#include "java/time/chrono/J_java_time_chrono_ChronoLocalDate.h"
#include "java/time/chrono/J_java_time_chrono_ChronoZonedDateTime.h"
#include "java/time/chrono/J_java_time_chrono_Chronology.h"
#include "java/time/chrono/J_java_time_chrono_IsoEra.h"
#include "java/time/format/J_java_time_format_DateTimeFormatter.h"
#include "java/time/format/J_java_time_format_FormatStyle.h"
#include "java/time/format/J_java_time_format_TextStyle.h"
#include "java/time/temporal/J_java_time_temporal_ChronoField.h"
#include "java/time/zone/J_java_time_zone_ZoneOffsetTransition.h"
#include "java/time/zone/J_java_time_zone_ZoneRules.h"
#include "java/util/J_java_util_Comparator.h"
#include "java/util/J_java_util_IntSummaryStatistics.h"
#include "java/util/J_java_util_Iterator.h"
#include "java/util/J_java_util_List.h"
#include "java/util/J_java_util_Locale.h"
#include "java/util/J_java_util_Map.h"
#include "java/util/J_java_util_Optional.h"
#include "java/util/J_java_util_PrimitiveIterator$OfLong.h"
#include "java/util/J_java_util_Spliterator.h"
#include "java/util/J_java_util_OptionalDouble.h"
#include "java/util/J_java_util_OptionalInt.h"
#include "java/util/J_java_util_Set.h"
#include "java/util/concurrent/J_java_util_concurrent_TimeUnit.h"
#include "java/util/function/J_java_util_function_BiConsumer.h"
#include "java/util/function/J_java_util_function_BinaryOperator.h"
#include "java/util/function/J_java_util_function_Function.h"
#include "java/util/function/J_java_util_function_IntUnaryOperator.h"
#include "java/util/function/J_java_util_function_Predicate.h"
#include "java/util/function/J_java_util_function_Supplier.h"
#include "java/util/function/J_java_util_function_UnaryOperator.h"
#include "java/util/stream/J_java_util_stream_Collector.h"
#include "java/util/stream/J_java_util_stream_DoubleStream.h"
#include "java/util/stream/J_java_util_stream_IntStream.h"
#include "java/util/stream/J_java_util_stream_LongStream.h"
#include "java/util/stream/J_java_util_stream_Stream.h"

namespace {

using proxytest::env;
using proxytest::show;
using proxytest::text;
using proxytest::Call;
using proxytest::javaArray;
using proxytest::newJava;
using proxytest::runCalls;
using proxytest::thrownBy;

using ChronoLocalDate = J_java_time_chrono_ChronoLocalDate;
using Duration = J_java_time_Duration;
using Formatter = J_java_time_format_DateTimeFormatter;
using LocalDate = J_java_time_LocalDate;
using LocalDateTime = J_java_time_LocalDateTime;
using Object = J_java_lang_Object;
using Period = J_java_time_Period;
using Predicate = J_java_util_function_Predicate;
using ZoneId = J_java_time_ZoneId;
using ZonedDateTime = J_java_time_ZonedDateTime;

// Native text as a Java string object, for the members taking an Object.
Object javaString(const char *utf8) {
    QOTString s = text(utf8);
    return Object(s.getJstring());
}

// A Java String is a CharSequence, so the jstring behind s is wrapped as one for the parse
// members; the callers keep the QOTString in a named variable across the call.
J_java_lang_CharSequence sequence(const QOTString &s) {
    return J_java_lang_CharSequence(s.getJstring());
}

// --- java.time ------------------------------------------------------------

using Time = proxytest::LibraryCalls;

TEST_F(Time, LocalDateIsBuiltShiftedAndFormatted) {
    // 2024 is a leap year, so one day after 28 February is the 29th.
    LocalDate date = LocalDate::of(2024, 2, 28);
    LocalDate leapDay = date.plusDays(1);
    EXPECT_EQ(show(leapDay.toString()), "2024-02-29");
    EXPECT_EQ(leapDay.isLeapYear(), 1);
    EXPECT_EQ(show(leapDay.getDayOfWeek().toString()), "THURSDAY");
    EXPECT_EQ(show(leapDay.plusYears(1).toString()), "2025-02-28");  // clamped to the month
    // Epoch day 0 is 1970-01-01, so day -1 is the day before.
    EXPECT_EQ(show(LocalDate::ofEpochDay(-1).toString()), "1969-12-31");

    // The general members answer a Temporal; the same object as a date again.
    LocalDate inMarch(leapDay.plus(Period::ofMonths(1)));
    EXPECT_EQ(inMarch.getMonthValue(), 3);
    // The field enum constant is reached by its name.
    EXPECT_EQ(inMarch.get(J_java_time_temporal_ChronoField::valueOf(text("DAY_OF_MONTH"))), 29);

    Formatter dotted = Formatter::ofPattern(text("dd.MM.yyyy"));
    EXPECT_EQ(show(leapDay.format(dotted)), "29.02.2024");
    Formatter german = Formatter::ofPattern(text("EEEE, d. MMMM"),
                                            J_java_util_Locale::forLanguageTag(text("de-DE")));
    EXPECT_EQ(show(german.format(leapDay)), "Donnerstag, 29. Februar");
    QOTString typed = text("01.03.2024");
    // Parsed with the same dotted pattern, "01.03.2024" is 1 March, 28 days before 29 March, so
    // the epoch days differ by 28.
    EXPECT_EQ(LocalDate::parse(sequence(typed), dotted).toEpochDay(), inMarch.toEpochDay() - 28);
    // 2023 is no leap year, so 29 February fails in Java; thrownBy reports the exception's class.
    EXPECT_EQ(thrownBy([] { LocalDate::of(2023, 2, 29); }),
              "threw java.time.DateTimeException");

    // A LocalDate is no ChronoLocalDate on the native side: re-wrapped, it is.
    ChronoLocalDate chrono(leapDay);
    // 29 February is before 29 March.
    EXPECT_EQ(chrono.isBefore(ChronoLocalDate(inMarch)), 1);
    EXPECT_EQ(show(chrono.getChronology().getId()), "ISO");
    EXPECT_EQ(show(leapDay.atTime(10, 30).toString()), "2024-02-29T10:30");
}

TEST_F(Time, ZonedDateTimeCrossesTheDaylightSavingRule) {
    ZoneId berlin = ZoneId::of(text("Europe/Berlin"));
    // 01:30 on the night the clocks go forward: one hour later is 03:30.
    ZonedDateTime before = ZonedDateTime::of(LocalDateTime::of(2024, 3, 31, 1, 30), berlin);
    // plusHours moves along the instant line: 01:30+01:00 is 00:30 UTC, and one hour later is
    // 01:30 UTC, which Berlin shows as 03:30+02:00.
    ZonedDateTime after = before.plusHours(1);
    EXPECT_EQ(show(before.getOffset().toString()), "+01:00");
    EXPECT_EQ(show(after.toString()), "2024-03-31T03:30+02:00[Europe/Berlin]");

    J_java_time_zone_ZoneRules rules = berlin.getRules();
    // toInstant is reached by wrapping the zoned object as a ChronoZonedDateTime.
    J_java_time_Instant instant = J_java_time_chrono_ChronoZonedDateTime(before).toInstant();
    // At 01:30 winter time still applies, so daylight saving is off.
    EXPECT_EQ(rules.isDaylightSavings(instant), 0);
    J_java_time_zone_ZoneOffsetTransition change = rules.nextTransition(instant);
    // The next transition is a gap: local time jumps from 02:00 to 03:00, an offset change of 3600
    // seconds.
    EXPECT_EQ(change.isGap(), 1);
    EXPECT_EQ(show(change.getDateTimeBefore().toString()), "2024-03-31T02:00");
    EXPECT_EQ(change.getDuration().getSeconds(), 3600);
    // 02:30 does not exist that night: no valid offset.
    EXPECT_EQ(rules.getValidOffsets(LocalDateTime::of(2024, 3, 31, 2, 30)).size(), 0);
    // An unknown region ID fails in Java with ZoneRulesException.
    EXPECT_EQ(thrownBy([] { ZoneId::of(text("Nowhere/Atlantis")); }),
              "threw java.time.zone.ZoneRulesException");
}

TEST_F(Time, DurationsAndPeriods) {
    Duration ninety = Duration::ofMinutes(90);
    // toHours truncates: 90 minutes is 1 hour.
    EXPECT_EQ(ninety.toHours(), 1);
    Duration longer = ninety.plus(Duration::ofSeconds(30));
    // 5400 seconds plus 30 gives 5430.
    EXPECT_EQ(longer.getSeconds(), 5430);
    EXPECT_EQ(show(longer.toString()), "PT1H30M30S");
    // compareTo answers 1 here because the longer duration is greater.
    EXPECT_EQ(longer.compareTo(ninety), 1);
    QOTString written = text("PT-0.5S");
    // A negative half second is -500 milliseconds.
    EXPECT_EQ(Duration::parse(sequence(written)).toMillis(), -500);

    // Java counts 50 months, less one because end day 1 is below start day 31. 49 months after
    // 2020-01-31 is 2024-02-29 after clamping, one day before the end, so the result is P4Y1M1D.
    Period gap = Period::between(LocalDate::of(2020, 1, 31), LocalDate::of(2024, 3, 1));
    EXPECT_EQ(show(gap.toString()), "P4Y1M1D");
    // normalized folds 14 months into 1 year and 2 months, so 1 year becomes 2.
    EXPECT_EQ(show(Period::of(1, 14, 3).normalized().toString()), "P2Y2M3D");
    // A Period's units are years, months and days.
    EXPECT_EQ(gap.getUnits().size(), 3);
    // Added through its TemporalAmount part to a date.
    LocalDate moved(gap.addTo(LocalDate::of(2000, 1, 1)));
    EXPECT_EQ(show(moved.toString()), "2004-02-02");
    // 3 minutes are 180 seconds.
    EXPECT_EQ(J_java_util_concurrent_TimeUnit::valueOf(text("MINUTES")).toSeconds(3), 180);
}

// One or two calls on each remaining group of classes: each answer comes
// from Java through the member's own lookup.
TEST_F(Time, EachGroupAnswers) {
    using Offset = J_java_time_ZoneOffset;
    runCalls({
        {"local time", [] {
             // Local times wrap at midnight: 23:50 plus 20 minutes is 00:10.
             return show(J_java_time_LocalTime::of(23, 50).plusMinutes(20).toString());
         }, "00:10"},
        {"local time of a second of the day", [] {
             // 3725 seconds is 01:02:05, and converting back gives the same count.
             return std::to_string(J_java_time_LocalTime::ofSecondOfDay(3725).toSecondOfDay());
         }, "3725"},
        {"fixed clock", [] {
             // Epoch second 86400 is one day after the epoch: 86400000 milliseconds, 2 January
             // 1970.
             auto clock = J_java_time_Clock::fixed(J_java_time_Instant::ofEpochSecond(86400),
                                                   ZoneId::of(text("UTC")));
             return std::to_string(clock.millis()) + " " + show(clock.instant().toString());
         }, "86400000 1970-01-02T00:00:00Z"},
        {"instant beyond 32 bits", [] {
             // Java floors the division by 1000, so -5000000000123 milliseconds lie in second
             // -5000000001, not -5000000000. The value does not fit in 32 bits.
             auto instant = J_java_time_Instant::ofEpochMilli(-5000000000123LL);
             return std::to_string(instant.getEpochSecond());
         }, "-5000000001"},
        {"offset date-time", [] {
             // Midnight at +02:00 is 22:00 UTC on 31 December, which is 19:00 at -03:00. Its epoch
             // second is 1704067200 (midnight UTC) minus 7200.
             auto at = J_java_time_OffsetDateTime::of(LocalDateTime::of(2024, 1, 1, 0, 0),
                                                      Offset::ofHours(2));
             return show(at.withOffsetSameInstant(Offset::ofHours(-3)).toString()) + " " +
                    std::to_string(at.toEpochSecond());
         }, "2023-12-31T19:00-03:00 1704060000"},
        {"offset time", [] {
             // 12:00+01:00 is 11:00 UTC, which is 16:30 at +05:30.
             auto at = J_java_time_OffsetTime::of(J_java_time_LocalTime::of(12, 0),
                                                  Offset::ofHours(1));
             return show(at.withOffsetSameInstant(Offset::of(text("+05:30"))).toString());
         }, "16:30+05:30"},
        {"month", [] {
             // The quarter containing month 5 starts in April. length(0) asks for a non-leap year,
             // and May has 31 days either way.
             auto may = J_java_time_Month::of(5);
             return show(may.firstMonthOfQuarter().toString()) + " " +
                    std::to_string(may.length(0));
         }, "APRIL 31"},
        {"day of week in French", [] {
             // Day 1 is Monday and two days later is Wednesday, shown by its full French name.
             return show(J_java_time_DayOfWeek::of(1).plus(2).getDisplayName(
                 J_java_time_format_TextStyle::valueOf(text("FULL")),
                 J_java_util_Locale(text("fr"))));
         }, "mercredi"},
        {"era", [] {
             // Era 1 of the ISO calendar is CE.
             return show(J_java_time_chrono_IsoEra::of(1).toString());
         }, "CE"},
        {"localized date format", [] {
             // The short British date puts the day before the month.
             auto style = J_java_time_format_FormatStyle::valueOf(text("SHORT"));
             return show(Formatter::ofLocalizedDate(style)
                             .withLocale(J_java_util_Locale(text("en"), text("GB")))
                             .format(LocalDate::of(2024, 7, 4)));
         }, "04/07/2024"},
    });
}

// --- java.util --------------------------------------------------------------

using Util = proxytest::LibraryCalls;

TEST_F(Util, ListMapAndOptional) {
    // newJava runs the no-argument constructor, and the ArrayList object is used through the List
    // interface proxy.
    J_java_util_List list(newJava("java/util/ArrayList", "()V"));
    for (const char *word : {"pear", "apple", "fig"})
        list.add(javaString(word));
    EXPECT_EQ(list.size(), 3);
    EXPECT_EQ(show(list.get(1).toString()), "apple");
    // indexOf and contains compare with equals, so a new string with equal text is found at index
    // 2, and "plum" is absent.
    EXPECT_EQ(list.indexOf(javaString("fig")), 2);
    EXPECT_EQ(list.contains(javaString("plum")), 0);
    list.sort(J_java_util_Comparator::naturalOrder());
    // Wrapped as an Object to call toString; after sorting by natural order the words are
    // alphabetical.
    EXPECT_EQ(show(Object(list).toString()), "[apple, fig, pear]");
    // Index 7 is outside the 3 elements.
    EXPECT_EQ(thrownBy([&] { list.get(7); }),
              "threw java.lang.IndexOutOfBoundsException");

    J_java_util_Map map(newJava("java/util/HashMap", "()V"));
    // put answers the previous value: null for a new key, then "v1" when that value is replaced.
    EXPECT_EQ(static_cast<jobject>(map.put(javaString("k"), javaString("v1"))), nullptr);
    EXPECT_EQ(show(map.put(javaString("k"), javaString("v2")).toString()), "v1");
    EXPECT_EQ(show(map.get(javaString("k")).toString()), "v2");
    EXPECT_EQ(static_cast<jobject>(map.get(javaString("none"))), nullptr);
    EXPECT_EQ(show(map.getOrDefault(javaString("none"), javaString("d")).toString()), "d");
    // Both puts used the same key, so one key remains.
    EXPECT_EQ(map.keySet().size(), 1);

    J_java_util_Optional present = J_java_util_Optional::of(javaString("x"));
    EXPECT_EQ(present.isPresent(), 1);
    EXPECT_EQ(show(present.get().toString()), "x");
    // ofNullable with a Java null gives an empty Optional instead of failing.
    J_java_util_Optional none = J_java_util_Optional::ofNullable(Object(nullptr));
    EXPECT_EQ(none.isPresent(), 0);
    EXPECT_EQ(show(none.orElse(javaString("fallback")).toString()), "fallback");
    // filter keeps the value only when the predicate accepts it, and "x" is not equal to "y".
    EXPECT_EQ(present.filter(Predicate::isEqual(javaString("y"))).isPresent(), 0);
    EXPECT_EQ(thrownBy([&] { none.get(); }),
              "threw java.util.NoSuchElementException");
}

TEST_F(Util, IntStreamIsSummed) {
    // 1 to 100 inclusive sums to 5050.
    EXPECT_EQ(J_java_util_stream_IntStream::rangeClosed(1, 100).sum(), 5050);
    jintArray values = env()->NewIntArray(4);
    const jint numbers[] = {4, -9, 16, 1};
    env()->SetIntArrayRegion(values, 0, 4, numbers);
    // For 4, -9, 16 and 1 the sum is 12 and the minimum is -9. The average is 12 / 4 = 3.0, exact
    // in double.
    J_java_util_IntSummaryStatistics statistics =
        J_java_util_stream_IntStream::of(values).summaryStatistics();
    EXPECT_EQ(statistics.getSum(), 12);
    EXPECT_EQ(statistics.getMin(), -9);
    EXPECT_EQ(statistics.getAverage(), 3.0);
    // _max is Java's max.
    EXPECT_EQ(J_java_util_stream_IntStream::of(values)._max().getAsInt(), 16);
    // identity leaves the values unchanged, and boxing keeps all 4.
    EXPECT_EQ(J_java_util_stream_IntStream::of(values)
                  .map(J_java_util_function_IntUnaryOperator::identity())
                  .boxed()
                  .count(),
              4);
    // The average of an empty stream is an empty OptionalDouble.
    EXPECT_EQ(J_java_util_stream_IntStream::empty().average().isPresent(), 0);
    env()->DeleteLocalRef(values);
}

TEST_F(Util, LongAndDoubleStreamsIteratorsAndSpliterators) {
    J_java_util_stream_LongStream longs =
        J_java_util_stream_LongStream::rangeClosed(4000000000LL, 4000000002LL);
    // 4000000000 + 4000000001 + 4000000002 = 12000000003, beyond 32 bits, so the long result must
    // arrive whole.
    EXPECT_EQ(longs.sum(), 12000000003LL);
    // The base stream answers a plain iterator; the same object is a long iterator.
    J_java_util_PrimitiveIterator$OfLong iterator(
        J_java_util_stream_LongStream::range(7, 9).iterator());
    // range excludes its end: it yields 7 and 8, then nothing.
    EXPECT_EQ(iterator.nextLong(), 7);
    EXPECT_EQ(show(iterator.next().toString()), "8");  // boxed by Java
    EXPECT_EQ(iterator.hasNext(), 0);
    J_java_util_Spliterator split = J_java_util_stream_LongStream::range(0, 100).spliterator();
    // range(0, 100) holds 100 values.
    EXPECT_EQ(split.estimateSize(), 100);
    EXPECT_EQ(split.trySplit().estimateSize() + split.estimateSize(), 100);

    jdoubleArray values = env()->NewDoubleArray(3);
    const jdouble numbers[] = {0.5, -1.25, 1e300};
    env()->SetDoubleArrayRegion(values, 0, 3, numbers);
    EXPECT_EQ(J_java_util_stream_DoubleStream::of(values)._max().getAsDouble(), 1e300);
    // limit keeps the first two: 0.5 + -1.25 = -0.75, exact in binary.
    EXPECT_EQ(J_java_util_stream_DoubleStream::of(values).limit(2).sum(), -0.75);
    EXPECT_EQ(J_java_util_stream_DoubleStream::of(0.1).average().getAsDouble(), 0.1);
    env()->DeleteLocalRef(values);
}

TEST_F(Util, CollectorGathersAStream) {
    // The collector is made through plain JNI calls and only then wrapped.
    jclass collectors = env()->FindClass("java/util/stream/Collectors");
    jstring comma = env()->NewStringUTF(", ");
    jobject made = env()->CallStaticObjectMethod(
        collectors,
        env()->GetStaticMethodID(collectors, "joining",
                                 "(Ljava/lang/CharSequence;)Ljava/util/stream/Collector;"),
        comma);
    // A pending exception would mean no collector was made; ASSERT stops before made is wrapped.
    ASSERT_FALSE(env()->ExceptionCheck());
    J_java_util_stream_Collector joining(made);
    // An Object[] of three strings, for Stream.of.
    jobjectArray words =
        javaArray("java/lang/Object", {javaString("b"), javaString("a"), javaString("c")});
    // sorted turns b, a, c into a, b, c before the joining collector adds the separators.
    Object joined = J_java_util_stream_Stream::of(words).sorted().collect(joining);
    EXPECT_EQ(show(joined.toString()), "a, b, c");
    // The collector's parts, driven by hand.
    Object container = joining.supplier().get();
    joining.accumulator().accept(container, javaString("x"));
    joining.accumulator().accept(container, javaString("y"));
    EXPECT_EQ(show(joining.finisher().apply(container).toString()), "x, y");
    // joining declares no characteristics.
    EXPECT_EQ(joining.characteristics().size(), 0);
}

TEST_F(Util, FunctionalDefaultMembersRunInJava) {
    Predicate isA = Predicate::isEqual(javaString("a"));
    Predicate isB = Predicate::isEqual(javaString("b"));
    struct Case {
        const char *name;
        Predicate predicate;
        const char *argument;
        jboolean expected;
    };
    // _or and _and stand for Java's or and and. With argument "a", isA._and(isB) is false because
    // isB rejects "a".
    const Case cases[] = {
        {"isEqual", isA, "a", 1},
        {"negate", isA.negate(), "a", 0},
        {"_or (Java or)", isA._or(isB), "b", 1},
        {"_and (Java and)", isA._and(isB), "a", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.predicate.test(javaString(c.argument)), c.expected) << c.name;

    // andThen of Function, reached through a UnaryOperator (inherited member).
    J_java_util_function_UnaryOperator unchanged = J_java_util_function_UnaryOperator::identity();
    J_java_util_function_Function twice =
        unchanged.andThen(J_java_util_function_Function::identity());
    EXPECT_EQ(show(twice.apply(javaString("kept")).toString()), "kept");
    // A comparator's default member, and an operator built from it.
    J_java_util_Comparator reversed = J_java_util_Comparator::naturalOrder().reversed();
    // reversed flips natural order: "a" comes before "b" naturally, so here it compares greater.
    EXPECT_GT(reversed.compare(javaString("a"), javaString("b")), 0);
    // minBy picks the smaller element under the reversed order, which is "b".
    EXPECT_EQ(show(J_java_util_function_BinaryOperator::minBy(reversed)
                       .apply(javaString("a"), javaString("b"))
                       .toString()),
              "b");
}

}  // namespace
