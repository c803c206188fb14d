#pragma once
// Short timed messages at the bottom of the screen, one at a time: each shows for 5 seconds with
// half-second fades, in the game's default font, centred in the 4:3 area. The player entity drives it:
// Update with the step time, then Draw, in each of its fixed post-ticks. The component answers
// "BackdropOpacity" for the dimming band behind the text.

#include "NHandle.h"
#include "NSerialComponent.h"
#include "NShaderParamInformant.h"
#include "NString.h"
#include "NUtilVector.h"

class PopupBackdropMaterial;
class NRenderableInterface;

class NPopupComponent : public NSerialComponent, public NShaderParamInformant {
    N_DECLARE_RTTI(NPopupComponent, NSerialComponent)
public:
    static constexpr float kMessageSeconds = 5.0f;
    static constexpr float kFadeSeconds = 0.5f;

    struct PopupMessage {
        NString text;
        float remaining;  // seconds; 5 when added
    };

    NUtilVector<PopupMessage> queue;  // only the front one is shown
    float lastTextHeight;             // of the front message's layout at the last Draw; 0 without one
    float backdropWidthFraction;      // the band behind the text, as fractions of the screen, at the last Draw
    float backdropHeightFraction;
    bool backdropVisible;
    NHandle backdropEntity;  // the "Popup Backdrop" entity, by handle: its quad is reached only while it lives

    explicit NPopupComponent(EEnforcement enforcement = kEnforce);
    ~NPopupComponent() override;

    void AddMessage(NString const& text);  // appended; timed once it reaches the front
    void Update(float dt);                 // the front message's time runs; below 0 it goes; a NaN step is no time
    float GetOpacity() const;              // 0 without a message, else its fade (0 to 1)
    void Draw();                           // queues the front message in the default font; sizes the band
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;  // "BackdropOpacity"

    NRenderableInterface* GetBackdropQuad() const;  // null without a live backdrop entity
    PopupBackdropMaterial* GetBackdropMaterial() const;  // the quad's material; null without one

    NHashedString GetSerialDataTag() override;  // "Popup"
    void WriteSerialData(NDefFileNode& block) override;  // nothing is saved
};
