#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "data/OptionData.h"
#include "data/SaveData.h"
#include "engine/platform/Device.h"
#include "engine/platform/PreferenceStore.h"
#include "frame/SceneSequence.h"
#include "shell/ContactMail.h"
#include "shell/DialogMenu.h"
#include "shell/MenuWorld.h"
#include "ui/UIHelpers.h"

using namespace game;

namespace {

class Menu : public test::MenuWorld {
  protected:
    void SetUp() override {
        MenuWorld::SetUp();
        engine::platform::Device::Advance(1); // no shake left from earlier runs
    }
    void TearDown() override { engine::platform::Device::SetOpener("xdg-open"); }
    bool Shaking() { return engine::platform::Device::ShakeOffset() != engine::Vec2{0, 0}; }
};

TEST_F(Menu, OptionsFollowTheControlsAndAreSavedOnClose) {
    OptionData::SetVolume(0, 80);
    OptionData::SetVibrate(true);
    option->Open();
    Settle();
    EXPECT_FALSE(option->toggleBGM->isOn); // music at 0: indicator off
    EXPECT_TRUE(option->toggleSE->isOn);
    EXPECT_FALSE(Shaking()); // setting the controls while opening does not vibrate
    option->sliderBGM->SetValue(42.9f);
    EXPECT_EQ(OptionData::GetVolumeBGM(), 42);
    EXPECT_TRUE(option->toggleBGM->isOn);
    // Just off the left end the effects are silent, and the indicator says so.
    option->sliderSE->SetValue(0.6f);
    EXPECT_EQ(OptionData::GetVolumeSE(), 0);
    EXPECT_FALSE(option->toggleSE->isOn);
    option->sliderSE->SetValue(80);
    option->toggleVibrate->SetIsOn(false);
    EXPECT_FALSE(OptionData::IsVibrate());
    EXPECT_FALSE(Shaking());
    option->toggleVibrate->SetIsOn(true);
    EXPECT_TRUE(Shaking()); // switching it on vibrates once as feedback
    // Held in memory while the controls move; written when the dialog closes.
    std::string before = SaveData::GetString(OptionData::KeyOption);
    option->Close();
    Settle();
    std::string after = SaveData::GetString(OptionData::KeyOption);
    EXPECT_NE(before, after);
    EXPECT_NE(after.find("42"), std::string::npos) << after;
}

// The ON/OFF badges look like the vibration switch and switch as it does: their sound off, and back
// on at the volume it had (full volume when it was off from the start).
TEST_F(Menu, TheSoundBadgesSwitchTheirSoundOffAndBackOn) {
    OptionData::SetVolume(42, 0);
    option->Open();
    Settle();
    const std::string panel = "UI/Menu/DialogOption/Panel/";
    ASSERT_TRUE(tw().Tap(panel + "BGM/Icon"));
    EXPECT_EQ(OptionData::GetVolumeBGM(), 0);
    EXPECT_FLOAT_EQ(option->sliderBGM->value, 0);
    EXPECT_FALSE(option->toggleBGM->isOn);
    ASSERT_TRUE(tw().Tap(panel + "BGM/Icon"));
    EXPECT_EQ(OptionData::GetVolumeBGM(), 42);
    EXPECT_FLOAT_EQ(option->sliderBGM->value, 42);
    EXPECT_TRUE(option->toggleBGM->isOn);
    ASSERT_TRUE(tw().Tap(panel + "SE/Icon"));
    EXPECT_EQ(OptionData::GetVolumeSE(), 100);
    EXPECT_TRUE(option->toggleSE->isOn);
    // The slider and the badge agree whichever moved last.
    option->sliderSE->SetValue(0);
    EXPECT_FALSE(option->toggleSE->isOn);
}

TEST_F(Menu, ClosingWithNothingChangedWritesNothing) {
    auto* store = engine::platform::PreferenceStore::Current();
    ASSERT_NE(store, nullptr);
    option->Close();
    Settle();
    store->Flush();
    uint64_t commits = store->CommitCount();
    for (auto* dialog : {static_cast<DialogBase*>(option), static_cast<DialogBase*>(menu)}) {
        dialog->Open();
        Settle();
        dialog->Close();
        Settle();
        store->Flush();
    }
    EXPECT_EQ(store->CommitCount(), commits) << "a close with the options as stored wrote them again";
    option->Open();
    Settle();
    option->sliderSE->SetValue(33);
    option->Close();
    Settle();
    store->Flush();
    EXPECT_EQ(store->CommitCount(), commits + 1);
    EXPECT_NE(SaveData::GetString(OptionData::KeyOption).find("33"), std::string::npos);
}

TEST_F(Menu, HomeAsksFirstWhileProfileGoesStraightAway) {
    menu->Open();
    Settle();
    menu->OnClick_Home();
    Settle();
    EXPECT_FALSE(tw().HasLine("next:Home"));
    auto* yesNo = GeneralRoot::systemDialogYesNo();
    ASSERT_TRUE(yesNo->isOpen());
    EXPECT_EQ(yesNo->message->text, DialogMenu::ConfirmHome);
    yesNo->OnClickYes();
    // Stopped as soon as it begins, before the next scene replaces this whole test world.
    EXPECT_TRUE(tw().StepUntil([&] { return tw().HasLine("next:Home D:True F:True L:False"); }, 1));
    EXPECT_TRUE(tw().HasLine("ChangeScene: end:"));
    SceneSequence::CancelChangeScene();
    menu->OnClick_Profile();
    EXPECT_TRUE(tw().HasLine("next:Profile D:True F:True L:False"));
}

// Every choice of the menu answers the tap with the same click, as the home screen's buttons do.
TEST_F(Menu, EveryChoiceClicks) {
    for (const char* choice : {"Option", "Contact", "Home"}) {
        auto* se = tw().Get<UIButtonSE>(std::string("UI/Menu/DialogMenu/Panel/") + choice);
        ASSERT_NE(se, nullptr) << choice;
        EXPECT_EQ(se->seName, "Pi") << choice;
    }
}

// Closing the options sounds like closing the menu (and the chapter list).
TEST_F(Menu, BothDialogsCloseWithTheSameSound) {
    EXPECT_EQ(menu->closeSE, "Bu");
    EXPECT_EQ(option->closeSE, menu->closeSE);
}

// The menu's option button puts the menu away while the options show (it would stand under them) and
// brings it back when they close.
TEST_F(Menu, TheOptionsTakeTheMenusPlaceUntilTheyClose) {
    menu->Open();
    Settle();
    ASSERT_TRUE(tw().Tap("UI/Menu/DialogMenu/Panel/Option"));
    Settle();
    EXPECT_TRUE(option->isOpen());
    EXPECT_FALSE(menu->isOpen());
    EXPECT_FALSE(menu->panel->ActiveInHierarchy()) << "nothing of the menu under the options";
    option->OnClick_CloseButton();
    Settle();
    EXPECT_FALSE(option->isOpen());
    EXPECT_TRUE(menu->isOpen());
    EXPECT_TRUE(menu->panel->ActiveInHierarchy());
}

TEST_F(Menu, ContactReopensTheMenuOnNoAndOpensTheMailOnYes) {
    test::TempDir dir;
    std::string opened = dir.path() + "/opened";
    std::string opener = dir.path() + "/opener.sh";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << opened << "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    engine::platform::Device::SetOpener(opener);
    menu->Open();
    Settle();
    menu->OnClick_Contact();
    Settle();
    auto* yesNo = GeneralRoot::systemDialogYesNo();
    ASSERT_TRUE(yesNo->isOpen());
    EXPECT_FALSE(menu->isOpen());
    yesNo->OnClickNo();
    Settle();
    EXPECT_TRUE(menu->isOpen());
    menu->OnClick_Contact();
    Settle();
    yesNo->OnClickYes();
    Settle();
    EXPECT_FALSE(menu->isOpen());
    // The opener runs as its own process: wait (in real time, up to 10 s) until it has written the link.
    auto written = [&] {
        std::error_code ec;
        auto size = std::filesystem::file_size(opened, ec);
        return !ec && size >= ContactMail::MailUrl().size();
    };
    for (int i = 0; i < 1000 && !written(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(opened);
    std::string url((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(url, ContactMail::MailUrl());
}

TEST_F(Menu, ADoubleTapOnContactAsksOnceAndAnAnswerAfterTheMenuIsGoneIsSafe) {
    menu->Open();
    Settle();
    menu->OnClick_Contact();
    menu->OnClick_Contact();
    Settle();
    auto* yesNo = GeneralRoot::systemDialogYesNo();
    ASSERT_TRUE(yesNo->isOpen());
    EXPECT_EQ(tw().CountLines("routine [ContactSequence]"), 0u);
    yesNo->OnClickNo();
    Settle();
    EXPECT_TRUE(menu->isOpen()) << "reopened once";
    tw().StepSeconds(0.5);
    EXPECT_FALSE(yesNo->isOpen()) << "not asked a second time";

    // The menu's scene goes while the system question is open; the answer then reaches nothing.
    menu->OnClick_Contact();
    Settle();
    ASSERT_TRUE(yesNo->isOpen());
    tw()->Destroy(tw().Find("UI"));
    tw().Step();
    yesNo->OnClickYes();
    Settle();
    EXPECT_FALSE(yesNo->isOpen());
}

TEST(ContactMailText, EncodesEverythingButUnreservedCharacters) {
    EXPECT_EQ(ContactMail::Encode("a-Z_0.~"), "a-Z_0.~");
    EXPECT_EQ(ContactMail::Encode(" :\n&"), "%20%3A%0A%26");
    EXPECT_EQ(ContactMail::Encode("以"), "%E4%BB%A5");
    std::string url = ContactMail::MailUrl();
    EXPECT_EQ(url.rfind("mailto:", 0), 0u);
    EXPECT_NE(url.find("?subject=&body=%0A%0A---------"), std::string::npos);
    EXPECT_NE(url.find(ContactMail::Encode("Device   : ")), std::string::npos);
    EXPECT_NE(url.find(ContactMail::Encode("Language : ")), std::string::npos);
}

} // namespace
