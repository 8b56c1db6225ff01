// The java.time and java.util proxies against the running virtual machine:
// a local date built, shifted and formatted, a zoned date-time across a
// zone's daylight-saving rule, durations and periods, collections, maps and
// optionals, primitive streams, a collector, and the default members of
// functional interfaces. The collections and the collector come from Java
// (through JNI), as a native caller gets them from other Java code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LibraryTestSupport.h"
#include "java/lang/J_java_lang_CharSequence.h"
#include "java/lang/J_java_lang_Object.h"
#include "java/time/J_java_time_DayOfWeek.h"
#include "java/time/J_java_time_Duration.h"
#include "java/time/J_java_time_Instant.h"
#include "java/time/J_java_time_LocalDate.h"
#include "java/time/J_java_time_LocalDateTime.h"
#include "java/time/J_java_time_Month.h"
#include "java/time/J_java_time_Period.h"
#include "java/time/J_java_time_ZoneId.h"
#include "java/time/J_java_time_ZoneOffset.h"
#include "java/time/J_java_time_ZonedDateTime.h"
#include "java/time/chrono/J_java_time_chrono_ChronoLocalDate.h"
#include "java/time/chrono/J_java_time_chrono_ChronoZonedDateTime.h"
#include "java/time/chrono/J_java_time_chrono_Chronology.h"
#include "java/time/format/J_java_time_format_DateTimeFormatter.h"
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
#include "java/util/stream/J_java_util_stream_IntStream.h"
#include "java/util/stream/J_java_util_stream_Stream.h"

namespace {

using proxytest::env;
using proxytest::show;
using proxytest::text;
using namespace librarytest;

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
Object javaText(const char *utf8) {
    QOTString s = text(utf8);
    return Object(s.getJstring());
}

J_java_lang_CharSequence sequence(const QOTString &s) {
    return J_java_lang_CharSequence(s.getJstring());
}

// A new, empty Java object of a class with a public constructor without
// arguments (an ArrayList, a HashMap), as a local reference.
jobject newObject(const char *jniClass) {
    jclass cls = env()->FindClass(jniClass);
    jobject made = env()->NewObject(cls, env()->GetMethodID(cls, "<init>", "()V"));
    env()->DeleteLocalRef(cls);
    return made;
}

// --- java.time ------------------------------------------------------------

using Time = LocalFrameTest;

TEST_F(Time, LocalDateIsBuiltShiftedAndFormatted) {
    LocalDate date = LocalDate::of(2024, 2, 28);
    LocalDate leapDay = date.plusDays(1);
    EXPECT_EQ(show(leapDay.toString()), "2024-02-29");
    EXPECT_EQ(leapDay.isLeapYear(), 1);
    EXPECT_EQ(show(leapDay.getDayOfWeek().toString()), "THURSDAY");
    EXPECT_EQ(show(leapDay.plusYears(1).toString()), "2025-02-28");  // clamped to the month
    EXPECT_EQ(show(LocalDate::ofEpochDay(-1).toString()), "1969-12-31");

    // The general members answer a Temporal; the same object as a date again.
    LocalDate inMarch(leapDay.plus(Period::ofMonths(1)));
    EXPECT_EQ(inMarch.getMonthValue(), 3);
    EXPECT_EQ(inMarch.get(J_java_time_temporal_ChronoField::valueOf(text("DAY_OF_MONTH"))), 29);

    Formatter dotted = Formatter::ofPattern(text("dd.MM.yyyy"));
    EXPECT_EQ(show(leapDay.format(dotted)), "29.02.2024");
    Formatter german = Formatter::ofPattern(text("EEEE, d. MMMM"),
                                            J_java_util_Locale::forLanguageTag(text("de-DE")));
    EXPECT_EQ(show(german.format(leapDay)), "Donnerstag, 29. Februar");
    QOTString typed = text("01.03.2024");
    EXPECT_EQ(LocalDate::parse(sequence(typed), dotted).toEpochDay(), inMarch.toEpochDay() - 28);
    EXPECT_EQ(thrownClass([] { LocalDate::of(2023, 2, 29); }), "java.time.DateTimeException");

    // A LocalDate is no ChronoLocalDate on the native side: re-wrapped, it is.
    ChronoLocalDate chrono(leapDay);
    EXPECT_EQ(chrono.isBefore(ChronoLocalDate(inMarch)), 1);
    EXPECT_EQ(show(chrono.getChronology().getId()), "ISO");
    EXPECT_EQ(show(leapDay.atTime(10, 30).toString()), "2024-02-29T10:30");
}

TEST_F(Time, ZonedDateTimeCrossesTheDaylightSavingRule) {
    ZoneId berlin = ZoneId::of(text("Europe/Berlin"));
    // 01:30 on the night the clocks go forward: one hour later is 03:30.
    ZonedDateTime before = ZonedDateTime::of(LocalDateTime::of(2024, 3, 31, 1, 30), berlin);
    ZonedDateTime after = before.plusHours(1);
    EXPECT_EQ(show(before.getOffset().toString()), "+01:00");
    EXPECT_EQ(show(after.toString()), "2024-03-31T03:30+02:00[Europe/Berlin]");

    J_java_time_zone_ZoneRules rules = berlin.getRules();
    J_java_time_Instant instant = J_java_time_chrono_ChronoZonedDateTime(before).toInstant();
    EXPECT_EQ(rules.isDaylightSavings(instant), 0);
    J_java_time_zone_ZoneOffsetTransition change = rules.nextTransition(instant);
    EXPECT_EQ(change.isGap(), 1);
    EXPECT_EQ(show(change.getDateTimeBefore().toString()), "2024-03-31T02:00");
    EXPECT_EQ(change.getDuration().getSeconds(), 3600);
    // 02:30 does not exist that night: no valid offset.
    EXPECT_EQ(rules.getValidOffsets(LocalDateTime::of(2024, 3, 31, 2, 30)).size(), 0);
    EXPECT_EQ(thrownClass([] { ZoneId::of(text("Nowhere/Atlantis")); }),
              "java.time.zone.ZoneRulesException");
}

TEST_F(Time, DurationsAndPeriods) {
    Duration ninety = Duration::ofMinutes(90);
    EXPECT_EQ(ninety.toHours(), 1);
    Duration longer = ninety.plus(Duration::ofSeconds(30));
    EXPECT_EQ(longer.getSeconds(), 5430);
    EXPECT_EQ(show(longer.toString()), "PT1H30M30S");
    EXPECT_EQ(longer.compareTo(ninety), 1);
    QOTString written = text("PT-0.5S");
    EXPECT_EQ(Duration::parse(sequence(written)).toMillis(), -500);

    Period gap = Period::between(LocalDate::of(2020, 1, 31), LocalDate::of(2024, 3, 1));
    EXPECT_EQ(show(gap.toString()), "P4Y1M1D");
    EXPECT_EQ(show(Period::of(1, 14, 3).normalized().toString()), "P2Y2M3D");
    EXPECT_EQ(gap.getUnits().size(), 3);
    // Added through its TemporalAmount part to a date.
    LocalDate moved(gap.addTo(LocalDate::of(2000, 1, 1)));
    EXPECT_EQ(show(moved.toString()), "2004-02-02");
    EXPECT_EQ(J_java_util_concurrent_TimeUnit::valueOf(text("MINUTES")).toSeconds(3), 180);
}

// --- java.util --------------------------------------------------------------

using Util = LocalFrameTest;

TEST_F(Util, ListMapAndOptional) {
    J_java_util_List list(newObject("java/util/ArrayList"));
    for (const char *word : {"pear", "apple", "fig"})
        list.add(javaText(word));
    EXPECT_EQ(list.size(), 3);
    EXPECT_EQ(show(list.get(1).toString()), "apple");
    EXPECT_EQ(list.indexOf(javaText("fig")), 2);
    EXPECT_EQ(list.contains(javaText("plum")), 0);
    list.sort(J_java_util_Comparator::naturalOrder());
    EXPECT_EQ(show(Object(list).toString()), "[apple, fig, pear]");
    EXPECT_EQ(thrownClass([&] { list.get(7); }), "java.lang.IndexOutOfBoundsException");

    J_java_util_Map map(newObject("java/util/HashMap"));
    EXPECT_EQ(static_cast<jobject>(map.put(javaText("k"), javaText("v1"))), nullptr);
    EXPECT_EQ(show(map.put(javaText("k"), javaText("v2")).toString()), "v1");
    EXPECT_EQ(show(map.get(javaText("k")).toString()), "v2");
    EXPECT_EQ(static_cast<jobject>(map.get(javaText("none"))), nullptr);
    EXPECT_EQ(show(map.getOrDefault(javaText("none"), javaText("d")).toString()), "d");
    EXPECT_EQ(map.keySet().size(), 1);

    J_java_util_Optional present = J_java_util_Optional::of(javaText("x"));
    EXPECT_EQ(present.isPresent(), 1);
    EXPECT_EQ(show(present.get().toString()), "x");
    J_java_util_Optional none = J_java_util_Optional::ofNullable(Object(nullptr));
    EXPECT_EQ(none.isPresent(), 0);
    EXPECT_EQ(show(none.orElse(javaText("fallback")).toString()), "fallback");
    EXPECT_EQ(present.filter(Predicate::isEqual(javaText("y"))).isPresent(), 0);
    EXPECT_EQ(thrownClass([&] { none.get(); }), "java.util.NoSuchElementException");
}

TEST_F(Util, IntStreamIsSummed) {
    EXPECT_EQ(J_java_util_stream_IntStream::rangeClosed(1, 100).sum(), 5050);
    jintArray values = env()->NewIntArray(4);
    const jint numbers[] = {4, -9, 16, 1};
    env()->SetIntArrayRegion(values, 0, 4, numbers);
    J_java_util_IntSummaryStatistics statistics =
        J_java_util_stream_IntStream::of(values).summaryStatistics();
    EXPECT_EQ(statistics.getSum(), 12);
    EXPECT_EQ(statistics.getMin(), -9);
    EXPECT_EQ(statistics.getAverage(), 3.0);
    EXPECT_EQ(J_java_util_stream_IntStream::of(values)._max().getAsInt(), 16);
    EXPECT_EQ(J_java_util_stream_IntStream::of(values)
                  .map(J_java_util_function_IntUnaryOperator::identity())
                  .boxed()
                  .count(),
              4);
    EXPECT_EQ(J_java_util_stream_IntStream::empty().average().isPresent(), 0);
    env()->DeleteLocalRef(values);
}

TEST_F(Util, CollectorGathersAStream) {
    jclass collectors = env()->FindClass("java/util/stream/Collectors");
    jstring comma = env()->NewStringUTF(", ");
    J_java_util_stream_Collector joining(env()->CallStaticObjectMethod(
        collectors,
        env()->GetStaticMethodID(collectors, "joining",
                                 "(Ljava/lang/CharSequence;)Ljava/util/stream/Collector;"),
        comma));
    jobjectArray words = objectArray("java/lang/Object", {javaText("b"), javaText("a"), javaText("c")});
    Object joined = J_java_util_stream_Stream::of(words).sorted().collect(joining);
    EXPECT_EQ(show(joined.toString()), "a, b, c");
    // The collector's parts, driven by hand.
    Object container = joining.supplier().get();
    joining.accumulator().accept(container, javaText("x"));
    joining.accumulator().accept(container, javaText("y"));
    EXPECT_EQ(show(joining.finisher().apply(container).toString()), "x, y");
    EXPECT_EQ(joining.characteristics().size(), 0);
}

TEST_F(Util, FunctionalDefaultMembersRunInJava) {
    Predicate isA = Predicate::isEqual(javaText("a"));
    Predicate isB = Predicate::isEqual(javaText("b"));
    struct Case {
        const char *name;
        Predicate predicate;
        const char *argument;
        jboolean expected;
    };
    const Case cases[] = {
        {"isEqual", isA, "a", 1},
        {"negate", isA.negate(), "a", 0},
        {"_or (Java or)", isA._or(isB), "b", 1},
        {"_and (Java and)", isA._and(isB), "a", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.predicate.test(javaText(c.argument)), c.expected) << c.name;

    // andThen of Function, reached through a UnaryOperator (inherited member).
    J_java_util_function_UnaryOperator unchanged = J_java_util_function_UnaryOperator::identity();
    J_java_util_function_Function twice = unchanged.andThen(J_java_util_function_Function::identity());
    EXPECT_EQ(show(twice.apply(javaText("kept")).toString()), "kept");
    // A comparator's default member, and an operator built from it.
    J_java_util_Comparator reversed = J_java_util_Comparator::naturalOrder().reversed();
    EXPECT_GT(reversed.compare(javaText("a"), javaText("b")), 0);
    EXPECT_EQ(show(J_java_util_function_BinaryOperator::minBy(reversed)
                       .apply(javaText("a"), javaText("b"))
                       .toString()),
              "b");
}

}  // namespace
