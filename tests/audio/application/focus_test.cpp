// The focus handler switches the audio channels through the application's wiring: two losses
// then one gain bring back what played before the first loss.
#include "kestrune/core/device/focus_manager.h"
#include "kestrune/integration/startup/register_types.h"
#include "tests/audio/application/application_fixture.h"

namespace Kestrune::Audio::Tests {
namespace {

class FocusTest : public ApplicationFixture {
protected:
    void SetUp() override {
        ApplicationFixture::SetUp();
        InstallStartupProviders();  // as the application does: focus switches the audio service
    }
    void TearDown() override {
        FocusManager::SetAudioChannels(nullptr);
        ApplicationFixture::TearDown();
    }
};

TEST_F(FocusTest, TwoLossesThenOneGainRestoreTheChannels) {
    AudioHandlerPtr music = KesAudio::PlayMusic(10, 10.0f, 1, nullptr);
    runtime.RunFrames(10);
    const float heard = HeardLevel();
    ASSERT_GT(heard, 0.0f);
    KesAudio::SetSoundEnable(false);  // the player's own choice survives the focus round trip
    FocusManager* focus = FocusManager::Instance();
    focus->HandleAudioFocus(false);
    EXPECT_EQ(HeardLevel(), 0.0f);
    focus->HandleAudioFocus(false);
    EXPECT_FALSE(KesAudio::musicEnable());
    focus->HandleAudioFocus(true);
    EXPECT_TRUE(KesAudio::musicEnable());
    EXPECT_FALSE(KesAudio::soundEnable());
    EXPECT_NEAR(HeardLevel(), heard, 1e-6);
    EXPECT_EQ(KesAudio::PlaySound(1001, false, false, 0, 1), nullptr);
}

}  // namespace
}  // namespace Kestrune::Audio::Tests
