#include "platform/text/accents.h"
#include "platform/text/leading_number.h"

#include <gtest/gtest.h>

namespace melodeck {
namespace {

TEST(RemoveAccents, ReplacesEveryLetterOfTheTable) {
  const QString accented = QString::fromUtf8("ÀÁÂÃÄÅàáâãäåÒÓÔÕÖØòóôõöøÈÉÊËèéêëÌÍÎÏìíîïÙÚÛÜùúûüÿÑñÇç");
  const QString plain = QStringLiteral("AAAAAAaaaaaaOOOOOOooooooEEEEeeeeIIIIiiiiUUUUuuuuyNnCc");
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
  } cases[] = {
      {"1920", 1920}, {"1920px", 1920}, {" 2020", 2020}, {"-12.5x", -12.5}, {"+7", 7}, {".5", 0.5},
      {"", 0},        {"abc", 0},       {"-", 0},        {"px1920", 0},    {"3.", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(LeadingNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

}  // namespace
}  // namespace melodeck
