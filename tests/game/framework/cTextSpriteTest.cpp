/*
 * Checks cTextSprite, the text sprite a work creates from a text table name: a key is looked up in
 * the current language and then in the fallback, bad alignments or keys without a bound table are
 * refused, the sprite joins its pass's draw list during a frame, and an over-wide text is broken
 * into lines or shrunk. Each test pushes a plain scene and places a cPlainWork in pass 6 before
 * creating text through it. The fixture selects English first, so Japanese acts as the fallback.
 */
#include "game/framework/cTextSprite.h"

#include "engine/core/IceNameHash.h"
#include "engine/platform/IceSApplication.h"
#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// Hash of the table name; comparing getTextTableHash with it shows createTextSprite binds the
// table through the hash of the name it was given.
constexpr uint32_t kCommonText = IceNameHash("CommonText.ttb");

class cTextSpriteTest : public cGameSceneTest
{
protected:
    void SetUp() override
    {
        cGameSceneTest::SetUp();
        // English first, Japanese behind it.
        sApplication::instance()->setLanguage(sApplication::kLanguageEnglish);
    }

    // Counts the character boxes of the laid-out sprite; the tests use this as the amount of text
    // shown, so "YES" gives 3 and an empty text gives 0.
    static size_t shownChars(const cTextSprite& text) { return text.getTextSprite()->charBoxes().size(); }
};
} // namespace

TEST_F(cTextSpriteTest, ShowsTextsByKeyWithTheFallbackLanguageBehindTheCurrentOne)
{
    ASSERT_NE(pushScene<cPlainScene>(), nullptr);
    cPlainWork* work = place(new cPlainWork, 6);
    cTextSprite* text = work->createTextSprite("CommonText.ttb");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getTextTableHash(), kCommonText);
    // The text sprite takes its pass from the work that created it, here the 6 given to place.
    EXPECT_EQ(text->getPass(), 6);
    EXPECT_STREQ(text->getTextSprite()->getFace().getText(), "BMPFont.bfb");
    EXPECT_TRUE(text->getTextSprite()->getMarkup());

    struct Case
    {
        const char* key;
        size_t chars;
    };
    // A key found in neither language still succeeds but lays out an empty text, so the count is 0
    // and not the previous key's.
    const Case cases[] = {
        {"YES", 3},     // English
        {"OK", 2},      // only in the fallback
        {"NO_SUCH", 0}, // in neither: an empty text, still shown
        {"RETRY", 5},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(text->setTextByKey(0, 0, c.key)) << c.key;
        EXPECT_EQ(shownChars(*text), c.chars) << c.key;
    }
    // Only a null key is refused here; every string key above returned true.
    EXPECT_FALSE(text->setTextByKey(0, 0, nullptr));
}

TEST_F(cTextSpriteTest, RefusesBadAlignmentsAndKeysWithoutATable)
{
    ASSERT_NE(pushScene<cPlainScene>(), nullptr);
    cPlainWork* work = place(new cPlainWork, 6);
    // A null name gives a sprite with no table, so key lookups fail until setTextTable binds one.
    cTextSprite* text = work->createTextSprite(nullptr);
    EXPECT_EQ(text->getTextTable(), nullptr);
    EXPECT_FALSE(text->setTextByKey(0, 0, "YES")) << "no table bound";

    ASSERT_TRUE(text->setText(2, 2, "AB"));
    EXPECT_EQ(shownChars(*text), 2u);
    // Alignments 0 to 2 are accepted on each axis; 3 on either axis and -1 are refused, and a
    // refused call leaves the earlier text in place.
    EXPECT_FALSE(text->setText(3, 0, "A"));
    EXPECT_FALSE(text->setText(0, 3, "A"));
    EXPECT_FALSE(text->setTextByKey(-1, 0, "YES"));
    EXPECT_EQ(shownChars(*text), 2u) << "the old text stays";
    // A null text is accepted and clears the layout.
    ASSERT_TRUE(text->setText(0, 0, nullptr));
    EXPECT_EQ(shownChars(*text), 0u);

    EXPECT_FALSE(text->setTextTable(IceNameHash("NoSuchTable.ttb")));
    // A hash naming a loaded resource of another kind is refused just like an unknown one, and the
    // bound hash stays 0.
    EXPECT_FALSE(text->setTextTable(IceNameHash("Fade.osb"))) << "a sprite set is no text table";
    EXPECT_EQ(text->getTextTableHash(), 0u);
    ASSERT_TRUE(text->setTextTable(kCommonText));
    EXPECT_TRUE(text->setTextByKey(1, 1, "YES"));
    EXPECT_EQ(shownChars(*text), 3u);
    text->clearText();
    EXPECT_EQ(shownChars(*text), 0u);
    // Passing 0 unbinds the table and counts as success; key lookups are refused again afterwards.
    EXPECT_TRUE(text->setTextTable(0));
    EXPECT_EQ(text->getTextTable(), nullptr);
    EXPECT_FALSE(text->setTextByKey(0, 0, "YES"));
}

TEST_F(cTextSpriteTest, JoinsTheEndOfItsDrawListEveryFrameInTheOrderTheyRan)
{
    cScene* scene = pushScene<cPlainScene>();
    ASSERT_NE(scene, nullptr);
    cPlainWork* work = place(new cPlainWork, 6);
    cTextSprite* first = work->createTextSprite("CommonText.ttb");
    cTextSprite* second = work->createTextSprite("CommonText.ttb");
    // Nothing is linked when the sprite is created; linking happens while a frame runs.
    EXPECT_FALSE(first->getTextSprite()->sprite()->isLinked());
    step(1);
    IceSOSprite* a = first->getTextSprite()->sprite();
    IceSOSprite* b = second->getTextSprite()->sprite();
    ASSERT_TRUE(a->isLinked());
    ASSERT_TRUE(b->isLinked());
    EXPECT_EQ(a->getNextInPass(), b) << "drawn in the order their tasks ran";
    EXPECT_EQ(a->getParent(), first);
}

TEST_F(cTextSpriteTest, WithoutARunningSceneNothingIsLinkedThatFrame)
{
    // Pops every scene on the stack, then steps two frames so the pops take effect before the
    // check.
    manager()->pop(static_cast<int32_t>(manager()->getStack().size()));
    step(2);
    ASSERT_EQ(sApplication::instance()->getCurrentScene(), nullptr);
    IceWeakLink<cTextSprite> text = new cTextSprite;
    IceSApplication::instance()->rootTask()->addChildTask(text.get());
    ASSERT_TRUE(text->setText(0, 0, "Hi"));
    step(2);
    ASSERT_NE(text.get(), nullptr);
    EXPECT_FALSE(text->getTextSprite()->sprite()->isLinked());
    text->detach();
}

// A text wider than its box is broken at its spaces (between the characters of a text without spaces, never
// inside a tag) when the lines fit the box's height, and shrunk, drawn smooth, when they do not; a text that
// fits, or one without a box, is laid out as it stands.
TEST_F(cTextSpriteTest, ATextThatDoesNotFitItsBoxIsBrokenIntoLinesOrShrunk)
{
    ASSERT_NE(pushScene<cPlainScene>(), nullptr);
    cPlainWork* work = place(new cPlainWork, 6);
    cTextSprite* text = work->createTextSprite(nullptr);
    // Sets the box, lays out the text at alignment 1,1 and returns the resulting extent; a box of
    // 0 by 0 means no box, so the text keeps its natural size.
    const auto laidOut = [&](const char* shown, float width, float height)
    {
        text->setFitBox(width, height);
        EXPECT_TRUE(text->setText(1, 1, shown));
        return text->extent();
    };
    const char* sentence = "Press the button shown. Return: skip, Backspace: back.";
    const IceSFontEng::IceTextSprite::IceBounds line = laidOut(sentence, 0.0f, 0.0f);
    ASSERT_GT(line.width, 200.0f);
    const size_t letters = text->getTextSprite()->charBoxes().size();
    EXPECT_EQ(text->getFitScale(), 1.0f);
    // A box exactly as large as the natural extent neither breaks nor shrinks the text.
    EXPECT_EQ(laidOut(sentence, line.width, line.height).width, line.width) << "fits exactly";

    // Broken: lines within the width, every letter still there but the spaces the lines broke at.
    const IceSFontEng::IceTextSprite::IceBounds broken = laidOut(sentence, 160.0f, 100.0f);
    EXPECT_EQ(text->getFitScale(), 1.0f);
    EXPECT_LE(broken.width, 160.0f);
    EXPECT_GT(broken.height, line.height * 2.0f);
    EXPECT_LT(text->getTextSprite()->charBoxes().size(), letters);
    // Breaking drops only the spaces at line ends, so at most three boxes disappear when the lines
    // fit in 100 units of height.
    EXPECT_GE(text->getTextSprite()->charBoxes().size(), letters - 3);
    EXPECT_EQ(text->getTextSprite()->sprite()->getMagFilter(), IceSOSprite::kFilterPoint);

    // One line high: the single line, shrunk to the width and drawn smooth.
    const IceSFontEng::IceTextSprite::IceBounds shrunk = laidOut(sentence, 160.0f, line.height);
    // The scale is box width over natural width, for example 160 over a 250-unit line gives 0.64.
    EXPECT_FLOAT_EQ(text->getFitScale(), 160.0f / line.width);
    EXPECT_LE(shrunk.width, 160.01f);
    EXPECT_LE(shrunk.height, line.height);
    EXPECT_EQ(text->getTextSprite()->charBoxes().size(), letters);
    EXPECT_EQ(text->getTextSprite()->sprite()->getMagFilter(), IceSOSprite::kFilterLinear);

    // Japanese breaks between its characters; a colour tag stays whole (its run keeps its own layer).
    const IceSFontEng::IceTextSprite::IceBounds kana =
        laidOut("ボタンを押してください。ボタンを押してください。", 0, 0);
    // Half the natural width plus one forces the text onto at least two lines without letting it
    // shrink.
    laidOut("ボタンを押してください。ボタンを押してください。", kana.width / 2.0f + 1.0f, 100.0f);
    EXPECT_EQ(text->getFitScale(), 1.0f);
    EXPECT_LE(text->extent().width, kana.width / 2.0f + 1.0f);
    EXPECT_GT(text->extent().height, kana.height);
    laidOut("Choose a file <color/1/0/0/1>to play now<color> please", 0, 0);
    // The number of layers for the tagged text without a box is recorded, so the check below shows
    // that breaking at 60 units kept the coloured run whole.
    const size_t layers = text->getTextSprite()->sprite()->getLayers().size();
    laidOut("Choose a file <color/1/0/0/1>to play now<color> please", 60.0f, 100.0f);
    EXPECT_EQ(text->getFitScale(), 1.0f);
    EXPECT_EQ(text->getTextSprite()->sprite()->getLayers().size(), layers);
    EXPECT_LE(text->extent().width, 60.0f);
}
