/*
 * Checks what the patch screen shows and does for each event of a patch run: version results,
 * store links, download sizes, errors, progress and the choice of server. Most tests raise an
 * event on the screen, read the dialog through Seen, and press Confirm or Cancel to get the
 * actions that follow. Whether start-up is already complete decides how a version result is
 * handled. Some dialogs stay open after their button is pressed, so tests that go on call ResetUI
 * first.
 */
#include <gtest/gtest.h>

#include "tests/integration/startup/patch_screen_fixture.h"

namespace Kestrune::Tests {
namespace {

using Resource::VersionStatus;
using Strings = std::vector<std::string>;

TEST_F(PatchScreenTest, SetUpShowsTheProgressViewWithOneBackground) {
    const auto& p = screen->uiPatch();
    // The application supplies the first and last values, 1.2.3 and 7, for the pattern "v{0} {1}
    // {2} res {3}".
    EXPECT_EQ(p.AppVersion->text(), "v1.2.3 ANDROID RELEASE res 7");
    EXPECT_FALSE(p.ButtonCDN->gameObject()->activeSelf());
    EXPECT_FALSE(p.Backgrounds[0]->enabled());
    int shown = 0;
    // Adding up the flags proves that exactly one background is on. Number 0 must be off, but
    // which of the others is shown is left open.
    for (const auto& image : p.Backgrounds) shown += image->enabled();
    EXPECT_EQ(shown, 1);
    // A text that is not a string is reported but does not stop SetUp.
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "\"Broken\" is not text"));
}

TEST_F(PatchScreenTest, VersionStatusDecisionTable) {
    // onShow holds the actions recorded while the dialog opens, and the other two lists those of
    // one press each. afterStartup is passed on as the application's initialized flag.
    struct Case {
        VersionStatus status;
        bool afterStartup;
        Dialog seen;
        Strings onShow, onConfirm, onCancel;
    };
    // For a closed dialog only open is compared, so the other values here do not matter.
    const Dialog none{false, "", "", true, true};
    // Before start-up has finished, a connection or file error offers only to quit. Afterwards it
    // goes to the callback, with false on show and true on confirm; the number is the status
    // value. A resource mismatch offers a patch with a way out before, and only quitting after. An
    // outdated app leads to the store in both cases.
    const Case cases[] = {
        {VersionStatus::ResourcesMatch, false, none, {}, {}, {}},
        {VersionStatus::VersionCheckNotUsed, false, none, {}, {}, {}},
        {VersionStatus::ResourcesMatch, true, none, {}, {}, {}},
        {VersionStatus::VersionCheckNotUsed, true, none, {}, {}, {}},
        {VersionStatus::FileServerConnectionError, false, {true, "Download error", "no file server", true, false}, {}, {"quit"}, {}},
        {VersionStatus::NoInternetConnection, false, {true, "Download error", "no internet", true, false}, {}, {"quit"}, {}},
        {VersionStatus::OriginalFileServerConnectionError, false, {true, "Download error", "no original server", true, false}, {}, {"quit"}, {}},
        {VersionStatus::CDNListError, false, {true, "Download error", "bad server list", true, false}, {}, {"quit"}, {}},
        {VersionStatus::VersionFileError, false, {true, "Download error", "bad version file", true, false}, {}, {"quit"}, {}},
        {VersionStatus::FileServerConnectionError, true, {true, "Connect error", "no file server", true, false}, {"fail false 1"}, {"fail true 1"}, {}},
        {VersionStatus::NoInternetConnection, true, {true, "Connect error", "no internet", true, false}, {"fail false 2"}, {"fail true 2"}, {}},
        {VersionStatus::OriginalFileServerConnectionError, true, {true, "Connect error", "no original server", true, false}, {"fail false 6"}, {"fail true 6"}, {}},
        {VersionStatus::CDNListError, true, {true, "Connect error", "bad server list", true, false}, {"fail false 7"}, {"fail true 7"}, {}},
        {VersionStatus::VersionFileError, true, {true, "Connect error", "bad version file", true, false}, {"fail false 8"}, {"fail true 8"}, {}},
        {VersionStatus::ResourceVersionDoesNotMatch, false, {true, "New content", "Patch {now}?", true, true}, {}, {"restart"}, {"quit"}},
        {VersionStatus::ResourceVersionDoesNotMatch, true, {true, "Content changed", "Restart {please}", true, false}, {}, {"quit"}, {}},
        {VersionStatus::AppVersionNotExist, false, {true, "Update the app", "Store {{link}}", true, false}, {}, {"get http://cdn.test/APPDownloadPath.dat", "open https://store.test/app", "quit"}, {}},
        {VersionStatus::AppVersionNotExist, true, {true, "Update the app", "Store {{link}}", true, false}, {}, {"get http://cdn.test/APPDownloadPath.dat", "open https://store.test/app", "quit"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "status " << static_cast<int>(c.status) << " after " << c.afterStartup);
        // Called by hand to give every row a new application and screen. The fields and the
        // callback must be set after this, because SetUp replaces the objects that hold them.
        TearDown();
        SetUp();
        app->initialized = c.afterStartup;
        // The android record comes first and must be passed over, and "Linux" must match the key
        // "linux".
        app->storeFile = R"([{"Platform": "android", "Url": "https://wrong.test"}, {"Platform": "Linux", "Url": "https://store.test/app"}])";
        screen->SetOnConnectFail([this](bool confirmed, VersionStatus s) {
            app->actions.push_back(std::string("fail ") + (confirmed ? "true " : "false ") + std::to_string(static_cast<int>(s)));
        });
        // Drops whatever was recorded during setup, so onShow sees the version check alone.
        app->actions.clear();
        screen->OnVersionCheck("2", "1", c.status);
        const Dialog seen = Seen();
        EXPECT_EQ(seen.open, c.seen.open);
        // Compared before the early exit below, so rows without a dialog also prove that nothing
        // was done.
        EXPECT_EQ(app->actions, c.onShow);
        if (!c.seen.open) continue;
        EXPECT_EQ(seen.title, c.seen.title);
        EXPECT_EQ(seen.content, c.seen.content);
        EXPECT_EQ(seen.cancel, c.seen.cancel);
        EXPECT_EQ(screen->uiCheck().ButtonConfirmText->text(), "OK");
        // These dialogs hide the mask but keep the patch view itself visible.
        if (c.afterStartup || c.status == VersionStatus::ResourceVersionDoesNotMatch) {
            EXPECT_FALSE(screen->uiPatch().Mask->activeSelf());
            EXPECT_TRUE(screen->uiPatch().Root->activeSelf());
        }
        if (seen.cancel) {
            EXPECT_EQ(Cancel(), c.onCancel);
            // Cancel has used up the dialog, so it is opened again for Confirm. Press empties the
            // list first, and the actions of this second opening do not get into the result.
            screen->OnVersionCheck("2", "1", c.status);
        }
        EXPECT_EQ(Confirm(), c.onConfirm);
    }
}

TEST_F(PatchScreenTest, ConfirmOfTheNeedPatchDialogClosesIt) {
    screen->OnVersionCheck("2", "1", VersionStatus::ResourceVersionDoesNotMatch);
    EXPECT_EQ(Confirm(), Strings{"restart"});
    // Restarting closes the dialog, unlike the patch error dialog, which stays open after its
    // quit.
    EXPECT_FALSE(screen->DialogOpen());
}

TEST_F(PatchScreenTest, AVersionErrorAfterStartUpRestoresTheViewOnConfirm) {
    app->initialized = true;
    // The view is hidden, as it may be after start-up. The error has to show it and Confirm has to
    // put it back as it was, not leave it visible.
    screen->uiPatch().Root->SetActive(false);
    screen->OnVersionCheck("", "1", VersionStatus::NoInternetConnection);
    EXPECT_TRUE(screen->uiPatch().Root->activeSelf());
    Confirm();
    EXPECT_FALSE(screen->uiPatch().Root->activeSelf());
    EXPECT_TRUE(screen->uiPatch().Mask->activeSelf());
    EXPECT_FALSE(screen->DialogOpen());
}

TEST_F(PatchScreenTest, StoreLinkFailuresEndInTheStoreErrorDialog) {
    struct Case {
        const char* name;
        std::optional<std::string> file;
    };
    // Each row breaks one step between fetching the file and opening the link. The last two find a
    // record for the platform but are refused because the link is not a web address.
    const Case cases[] = {
        {"fetch failed", std::nullopt},
        {"not JSON", std::string("<html>")},
        {"no record for this platform", std::string(R"([{"Platform": "ios", "Url": "https://store.test"}])")},
        {"not a web link", std::string(R"([{"Platform": "LINUX", "Url": "file:///etc/passwd"}])")},
        {"a command instead of a link", std::string(R"j([{"Platform": "linux", "Url": "javascript:alert(1)"}])j")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->storeFile = c.file;
        screen->AppVersionNotExist();
        // Get answers at once, so the store error dialog has already replaced the version dialog
        // when Confirm returns.
        const Strings actions = Confirm();
        // Counts the actions that begin with "open"; no link may have been opened on any of these
        // paths.
        EXPECT_EQ(std::count_if(actions.begin(), actions.end(), [](const std::string& a) { return a.rfind("open", 0) == 0; }), 0);
        const Dialog seen = Seen();
        EXPECT_TRUE(seen.open);
        EXPECT_EQ(seen.title, "Download error");
        EXPECT_EQ(seen.content, "no store link");
        EXPECT_FALSE(seen.cancel);
        // A second press answers the error dialog, and that one only quits.
        EXPECT_EQ(Confirm(), Strings{"quit"});
    }
}

TEST_F(PatchScreenTest, DownloadPromptAndTheDiskSpaceBoundary) {
    struct Case {
        int64_t size;
        int32_t freeMB;
        Dialog seen;
        Strings onConfirm, onCancel;
    };
    // One megabyte needs 513 free. A single byte more needs 514 and no longer fits, though the
    // text still rounds to 1.00 MB. At 1572864 bytes the text says 1.50, while the space rule
    // counts 2 megabytes.
    const Case cases[] = {
        {1048576, 513, {true, "Download assets", "Get 1.00 MB?", true, true}, {"continue"}, {"quit"}},
        {1048576, 512, {true, "Download assets", "Need room for 1.00 MB", true, false}, {"quit"}, {}},
        {1048577, 513, {true, "Download assets", "Need room for 1.00 MB", true, false}, {"quit"}, {}},
        {1572864, 514, {true, "Download assets", "Get 1.50 MB?", true, true}, {"continue"}, {"quit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        app->freeMB = c.freeMB;
        screen->OnDownloadSize(c.size);
        const Dialog seen = Seen();
        EXPECT_EQ(seen.title, c.seen.title);
        EXPECT_EQ(seen.content, c.seen.content);
        EXPECT_EQ(seen.cancel, c.seen.cancel);
        if (seen.cancel) {
            EXPECT_EQ(Cancel(), c.onCancel);
            // Cancel answered the first prompt, so the same size is offered again to try Confirm.
            screen->OnDownloadSize(c.size);
        }
        EXPECT_EQ(Confirm(), c.onConfirm);
        // Closes what the row left open, so the next row starts without a dialog.
        screen->ResetUI();
    }
}

TEST_F(PatchScreenTest, ADownloadOfNothingShowsNoPrompt) {
    screen->OnDownloadSize(0);
    EXPECT_FALSE(screen->DialogOpen());
}

TEST_F(PatchScreenTest, APatchErrorWhileADialogIsOpenIsOnlyLogged) {
    // 2048 bytes are about 0.002 MB and show as 0.00, a content that is easy to recognise if the
    // error were to replace it.
    screen->OnDownloadSize(2048);
    screen->OnPatchErrorCallback(Resource::PatcherStatus::ResourceDownloadFailed, "x");
    EXPECT_EQ(Seen().content, "Get 0.00 MB?");
    // The full list is compared, so the error was logged once and neither the setup nor the prompt
    // recorded anything.
    EXPECT_EQ(app->actions, Strings{"error ResourceDownloadFailed"});
    // With the dialog closed, the next error is shown and not just logged.
    screen->ResetUI();
    screen->OnPatchErrorCallback(Resource::PatcherStatus::UpdatePatchFail, "x");
    EXPECT_EQ(Seen().content, "download failed");
    EXPECT_EQ(Confirm(), Strings{"quit"});
    // The error dialog stays open after quit is requested, so the player cannot return to the
    // patch view.
    EXPECT_TRUE(screen->DialogOpen());
}

TEST_F(PatchScreenTest, ProgressMessageAndPercentage) {
    Resource::PatchSettings binaries;
    app->patches = {};
    struct Case {
        const char* name;
        float done, total;
        const char* message;
        const char* percent;
        float slider;
    };
    // A total of 0 must not be divided by: it gives a plain "0%" and a slider at 0. One of three
    // gives 33.33% with the slider at an unrounded third. An unknown name is no error and is shown
    // as assets.
    const Case cases[] = {
        {"Binaries", 1, 4, "Downloading data", "25.00%", 0.25f},
        {"Binaries", 0, 0, "Checking data", "0%", 0},
        {"Unknown", 1, 3, "Checking assets", "33.33%", 1.0f / 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen->OnProgressRate(c.name, c.done, c.total);
        EXPECT_EQ(screen->uiPatch().Message->text(), c.message);
        EXPECT_EQ(screen->uiPatch().Progress->text(), c.percent);
        EXPECT_FLOAT_EQ(screen->uiPatch().SliderProgress->value(), c.slider);
    }
    screen->OnComplete();
    EXPECT_EQ(screen->uiPatch().Message->text(), "Done");
    // Completion sets the text to 95%, not 100%.
    EXPECT_EQ(screen->uiPatch().Progress->text(), "95%");
}

TEST_F(PatchScreenTest, ServerChoice) {
    const auto& cdn = screen->uiPatch().ButtonCDN;
    // The server button is hidden after SetUp and appears when patching begins.
    screen->OnBeginPatch();
    EXPECT_TRUE(cdn->gameObject()->activeSelf());

    // Until the version has been checked, a press is ignored although the button is visible.
    app->versionChecked = false;
    Press(cdn);
    EXPECT_FALSE(screen->DialogOpen());
    app->versionChecked = true;

    Press(cdn);
    ASSERT_TRUE(screen->DialogOpen());
    EXPECT_EQ(Seen().title, "Choose");
    EXPECT_TRUE(screen->uiCheck().CDNList->gameObject()->activeSelf());
    // The saved server West is second in the list.
    EXPECT_EQ(screen->uiCheck().CDNList->value(), 1);
    EXPECT_EQ(Cancel(), Strings{});
    EXPECT_FALSE(screen->DialogOpen());

    Press(cdn);
    // Confirm saves the choice before quitting.
    EXPECT_EQ(Confirm(), (Strings{"set cdn West", "quit"}));

    // The dialog has been answered with quit, so it is reset before the next choice.
    screen->ResetUI();
    // A saved server that is no longer listed selects nothing, shown as -1. Confirm then saves
    // nothing and does not quit; it only closes the dialog.
    app->savedCDN = "Gone";
    Press(cdn);
    EXPECT_EQ(screen->uiCheck().CDNList->value(), -1);
    EXPECT_EQ(Confirm(), Strings{});
    EXPECT_FALSE(screen->DialogOpen());

    screen->OnResourcePatched();
    EXPECT_FALSE(cdn->gameObject()->activeSelf());
    // Press reaches the handler even while the button is hidden, so the handler itself must refuse
    // once the resources are patched.
    app->patched = true;
    Press(cdn);
    EXPECT_FALSE(screen->DialogOpen());
}

TEST_F(PatchScreenTest, ScriptDialogs) {
    std::vector<int> results;
    screen->ShowCheck("Title", "Body {0}", [&](int r) { results.push_back(r); }, false);
    // Texts from scripts are shown as they are: {0} is not filled in.
    EXPECT_EQ(Seen().content, "Body {0}");
    EXPECT_FALSE(Seen().cancel);
    Confirm();
    screen->ShowCheck("Title", "Body", [&](int r) { results.push_back(r); }, true);
    Cancel();
    // Confirm reports 1 and Cancel reports 2, each exactly once.
    EXPECT_EQ(results, (std::vector<int>{1, 2}));
    EXPECT_FALSE(screen->DialogOpen());

    int called = 0;
    // Unlike ShowCheck, this takes text keys, not finished texts, and its dialog stays open after
    // the callback has run.
    screen->ShowError("InitializationErrorTitle", "InitializationErrorContent", [&] { ++called; });
    EXPECT_EQ(Seen().title, "Init error");
    Confirm();
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(screen->DialogOpen());
}

}  // namespace
}  // namespace Kestrune::Tests
