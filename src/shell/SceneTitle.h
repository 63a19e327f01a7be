#pragma once
#include "frame/SceneMain.h"
#include "ui/DialogMessage.h"

namespace game {

// The title: music, a tap to start, the network check (with the offer to play offline), the player's
// progress loaded, then home. Also the privacy-policy, contact and link buttons.
class SceneTitle : public SceneMain {
  public:
    static constexpr const char* Description =
        "The title scene's main component: fades in and starts the game.";
    static constexpr const char* DisconnectConfirmTitle = "ネットワーク未接続";
    static constexpr const char* DisconnectConfirmMsg = "ネットワーク接続がない場合、\n一部機能が使用できませ"
                                                        "ん。\n\nオフラインモードで\nゲームを開始しますか？";
    static constexpr const char* ContactConfirmMsg =
        "お問い合わせメールを送信しますか？\n\nメーラーが起動されますので、\nお問い合わせ内容をご記入の上\n送"
        "信してください。";
    // The privacy-policy page: a build setting beside the contact address.
    static const char* const PolicyURL;

    inline static engine::Ref<SceneTitle> Instance;

    engine::Ref<engine::SceneObject> panel;
    engine::Ref<engine::SceneObject> loading;
    engine::Ref<engine::SceneObject> touchScreen;
    engine::Ref<engine::SceneObject> copyrightBuffer;
    engine::Ref<engine::SceneObject> bannerArea;
    engine::Ref<DialogMessageYesNo> dialogYesNo;

    void OnClickStart();
    void OnClickPolicy();
    void OnClickContact();
    void OnClickLink();
    void OnClickTwitter();
    void OnClickLINE();
    void OnClickFB();
    void OnClickRegister();
    void OnClickKenri();

    void OnCreate() override { Instance = this; }
    void OnInitializeScene() override;
    void OnReadyScene() override;
    void OnScreenChanged() override;
    void OnStartScene() override;
    void Fields(engine::FieldVisitor& _v) override;

  private:
    void StartLogin();
    // The scene's question dialog, else the general one.
    DialogMessageYesNo* YesNo() const;
    // From the tap until the progress is loaded: a second tap (or key) starts nothing more.
    bool starting = false;
};

} // namespace game
