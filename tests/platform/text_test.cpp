/*
 * Checks four text helpers against small sets of inputs and expected results: folding letters to
 * lower case, stripping accents, reading a number at the start of a text, and turning a
 * Windows-1252 byte into a character. Most inputs are UTF-8 literals made into QStrings first, and
 * the loops print the input or index that failed. The tests share no state, so their order does
 * not matter.
 */
#include "platform/text/accents.h"
#include "platform/text/cp1252.h"
#include "platform/text/fold_case.h"
#include "platform/text/leading_number.h"

#include <gtest/gtest.h>

namespace melodeck {
namespace {

TEST(FoldCase, FoldsLettersAndHandsBackWhatIsFoldedAlready) {
  // The literals with cole are split because a hex escape takes in each hex digit after it, and c
  // is one.
  struct Case {
    const char* in;
    const char* folded;
  } cases[] = {{"", ""}, {"startpath", "startpath"}, {"/music/rock 70s", "/music/rock 70s"}, {"StartPath", "startpath"},
               {"abc/DEF", "abc/def"}, {"\xC3\x89" "cole", "\xC3\xA9" "cole"}, {"x\xC3\x89", "x\xC3\xA9"}};
  for (const Case& c : cases) EXPECT_EQ(FoldCase(QString::fromUtf8(c.in)), QString::fromUtf8(c.folded)) << c.in;
  const QString lower = QString::fromLatin1("already folded");
  // Equal text is not enough here: both strings must share one buffer, so a folded copy would
  // fail.
  EXPECT_TRUE(FoldCase(lower).isSharedWith(lower));
}

TEST(RemoveAccents, ReplacesEveryLetterOfTheTable) {
  const QString accented = QString::fromUtf8("ÀÁÂÃÄÅàáâãäåÒÓÔÕÖØòóôõöøÈÉÊËèéêëÌÍÎÏìíîïÙÚÛÜùúûüÿÑñÇç");
  const QString plain = QStringLiteral("AAAAAAaaaaaaOOOOOOooooooEEEEeeeeIIIIiiiiUUUUuuuuyNnCc");
  // Pairs are matched by index below, so a literal read in the wrong encoding must stop the test
  // here.
  ASSERT_EQ(accented.size(), 53);
  for (qsizetype i = 0; i < accented.size(); ++i)
    EXPECT_EQ(RemoveAccents(accented.mid(i, 1)), plain.mid(i, 1)) << i;
  EXPECT_EQ(RemoveAccents(accented), plain);
}

TEST(RemoveAccents, LeavesEverythingElse) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Éléphant à Noël", "Elephant a Noel"},
      {"ÆØß", "ÆOß"},
      {"ÝýÆæÐðÞþß", "ÝýÆæÐðÞþß"},  // Latin-1 letters outside the table
      {"Ÿ Œ ł Ń", "Ÿ Œ ł Ń"},      // beyond Latin-1
      {"", ""},
      {"AC/DC - Back in Black.mp3", "AC/DC - Back in Black.mp3"},
      // Decomposed, as Linux file names may be: e + U+0301, A + U+030A, n + U+0303.
      {"Caf\xC3\xA9 e\xCC\x81t\xC3\xA9 A\xCC\x8A n\xCC\x83", "Cafe ete A n"},
  };
  for (const auto& c : cases) EXPECT_EQ(RemoveAccents(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(LeadingNumber, ReadsTheNumberATextBeginsWith) {
  struct {
    const char* text;
    double value;
    // Tells "0" from "abc": LeadingNumber gives 0 for both, while LeadingNumberIfAny gives an
    // empty optional for the second.
    bool any;  // the text begins with a number
  } cases[] = {
      {"1920", 1920, true}, {"1920px", 1920, true}, {" 2020", 2020, true}, {"-12.5x", -12.5, true},
      {"+7", 7, true},      {".5", 0.5, true},      {"0", 0, true},        {"3.", 3, true},
      {"", 0, false},       {"abc", 0, false},      {"-", 0, false},       {"px1920", 0, false},
      {" .x", 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LeadingNumber(QString::fromUtf8(c.text)), c.value) << c.text;
    const std::optional<double> any = LeadingNumberIfAny(QString::fromUtf8(c.text));
    EXPECT_EQ(any.has_value(), c.any) << c.text;
    if (any) {
      EXPECT_EQ(*any, c.value) << c.text;
    }
  }
}

TEST(Cp1252, GivesTheCharacterOfEveryByte) {
  EXPECT_EQ(Cp1252Char('A'), QChar(u'A'));
  EXPECT_EQ(Cp1252Char(0x80), QChar(u'\u20AC'));  // euro sign
  EXPECT_EQ(Cp1252Char(0x9F), QChar(u'\u0178'));  // Y with diaeresis
  EXPECT_EQ(Cp1252Char(0x81), QChar(u'\u0081'));  // undefined: the C1 control
  EXPECT_EQ(Cp1252Char(0xE9), QChar(u'\u00E9'));  // e acute, as in Latin-1
  EXPECT_EQ(Cp1252Char(0xFF), QChar(u'\u00FF'));
}

}  // namespace
}  // namespace melodeck
