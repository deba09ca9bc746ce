// Texts cut to their fields, and what the user is told: lengths in stored characters
// (Windows-1252 bytes, an accented letter one), the cut named with the text as given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FieldCut.h"

namespace tb {
namespace {

// Each row cuts its texts in turn into one record of cuts; the cut texts and the message are
// written out by hand.
TEST(FieldCut, TextsAreCutToTheirFieldsAndTheFirstCutIsNamed) {
    struct Text {
        std::string given;
        int limit;
        std::string kept;
    };
    struct Case {
        const char* name;
        std::vector<Text> texts;
        std::string said;
    };
    const Case cases[] = {
        {"shorter than its field", {{"Lyon", 10, "Lyon"}}, ""},
        {"as long as its field", {{"Anne-Sophie Beaulieu", 20, "Anne-Sophie Beaulieu"}}, ""},
        {"no limit", {{"Maximilian Abercrombie-Jones", -1, "Maximilian Abercrombie-Jones"}}, ""},
        {"one letter over",
         {{"Connecticut", 10, "Connecticu"}},
         "\"Connecticut\" is longer than its field of 10 characters and was cut to "
         "\"Connecticu\"."},
        {"accents count one each",
         {{"Classe Lef\xe8vre", 10, "Classe Lef"}},
         "\"Classe Lef\xe8vre\" is longer than its field of 10 characters and was cut to "
         "\"Classe Lef\"."},
        {"an accent at the cut",
         {{"\xc9lo\xefse", 4, "\xc9lo\xef"}},
         "\"\xc9lo\xefse\" is longer than its field of 4 characters and was cut to "
         "\"\xc9lo\xef\"."},
        {"a field of one",
         {{"NY", 1, "N"}},
         "\"NY\" is longer than its field of 1 character and was cut to \"N\"."},
        {"a field of none",
         {{"x", 0, ""}},
         "\"x\" is longer than its field of 0 characters and was cut to \"\"."},
        {"fields of unequal width, the first cut named",
         {{"Ren\xe9", 10, "Ren\xe9"},
          {"M\xfcller-L\xfc"
           "denscheid",
           8, "M\xfcller-L"},
          {"Dupont", 3, "Dup"}},
         "2 texts were longer than their fields and were cut; the first, \"M\xfcller-L\xfc"
         "denscheid\", to \"M\xfcller-L\" (8 characters)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldCuts cuts;
        for (const Text& t : c.texts) {
            std::string text = t.given;
            EXPECT_EQ(CutToField(text, t.limit, &cuts), t.kept != t.given);
            EXPECT_EQ(text, t.kept);
        }
        EXPECT_EQ(FieldCutMessage(cuts), c.said);
    }
}

}  // namespace
}  // namespace tb
