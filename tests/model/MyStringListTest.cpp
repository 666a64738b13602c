#include "model/MyStringList.h"

#include <gtest/gtest.h>

TEST(MyStringList, SortedIgnoringDuplicatesDropsCaseTwinsButKeepsLocaleEqualTexts)
{
    TMyStringList list(true, cDuplicates::dupIgnore);
    list.Add("b.txt");
    list.Add("A.txt");
    list.Add("a.TXT"); // a case twin: a duplicate in a list that ignores case
    // A soft hyphen has no weight in the locale's order, so the locale finds these two equal.
    const QString plain = "ab";
    const QString withSoftHyphen = QString("a") + QChar(0x00AD) + "b";
    list.Add(withSoftHyphen);
    list.Add(plain);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list[0], "A.txt");
    // Ordered by character codes where the locale sees no difference.
    EXPECT_EQ(list[1], plain);
    EXPECT_EQ(list[2], withSoftHyphen);
    EXPECT_EQ(list[3], "b.txt");
    EXPECT_EQ(list.IndexOf("B.TXT"), 3);
}

TEST(MyStringList, CaseSensitiveListKeepsCaseTwins)
{
    TMyStringList list(true, cDuplicates::dupIgnore, true);
    list.Add("abc");
    list.Add("ABC");
    EXPECT_EQ(list.Count(), 2);
}

TEST(MyStringList, DuplicateModesOfSortedList)
{
    TMyStringList accept(true, cDuplicates::dupAccept);
    accept.Add("x");
    accept.Add("X");
    EXPECT_EQ(accept.Count(), 2);

    TMyStringList error(true, cDuplicates::dupError);
    error.Add("x");
    EXPECT_THROW(error.Add("x"), EStringListError);
    EXPECT_THROW(error.Insert(0, "y"), EStringListError);
}

TEST(MyStringList, UnsortedListKeepsOrderAndObjects)
{
    TMyStringList list;
    list.AddObject("second", 2);
    list.Insert(0, "first", 1);
    list.Add("second");
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0], "first");
    EXPECT_EQ(list.Objects(1), 2);
    EXPECT_EQ(list.IndexOf("SECOND"), 1);
    list.Move(0, 2);
    EXPECT_EQ(list[2], "first");
    EXPECT_THROW(list.Strings(3), EStringListError);
}

TEST(MyStringList, TextJoinsWithCrLfAndSplitsAnyLineEnd)
{
    TMyStringList list;
    list.SetText("a\r\nb\nc\rd");
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Text(), "a\r\nb\r\nc\r\nd\r\n");
    list.SetText("");
    EXPECT_TRUE(list.IsEmpty());
    list.SetText("\r\n\r\n");
    EXPECT_EQ(list.Count(), 2);
}
