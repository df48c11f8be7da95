#pragma once
// The tool widgets (ToolGui) on Dear ImGui, drawn with SDL's renderer over the game's picture.
// The one module that includes ImGui. Per frame: events go to ProcessEvent as they come, then
// NewFrame, the widgets, EndFrame, and Render after the game has drawn.
#include <map>
#include <string>
#include <vector>

#include "platform/ui/ToolGui.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace rs::sdl {

class ImGuiLayer : public ToolGui {
public:
    ImGuiLayer() = default;
    ~ImGuiLayer() override;
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    // `glyphs` holds every non-Latin character the widgets show (the font carries just those).
    bool Init(SDL_Window* window, SDL_Renderer* renderer, const std::string& glyphs);
    void Shutdown();
    void ProcessEvent(const SDL_Event& event);
    void Render();
    // True when the frame just ended draws anything differently from the one before it (its
    // triangles, colours, pictures or clips): an unchanged one need not be drawn again.
    bool DrawingChanged();

    void NewFrame() override;
    void EndFrame() override;

    void BeginPanel(std::string_view title, Vec2 pos, Vec2 size) override;
    void EndPanel() override;
    void BeginModal(std::string_view title) override;
    void EndModal() override;
    void Text(std::string_view text, Color color) override;
    void SameLine(bool tight) override;
    void Separator() override;
    bool Combo(std::string_view id, std::string_view label, int& value, const std::vector<ToolComboItem>& items) override;
    bool InputText(std::string_view id, std::string& text, bool takeFocus) override;
    void ProgressBar(float fraction, std::string_view overlay) override;
    bool PointerOverPanel() const override;
    float BoardWheel() const override;

protected:
    bool DoButton(std::string_view id, std::string_view label, bool enabled) override;
    bool DoSelectable(std::string_view id, std::string_view label, bool selected) override;

private:
    SDL_Texture* Image(const std::string& file);
    SDL_Renderer* mRenderer = nullptr;
    bool mReady = false;
    bool mInFrame = false;
    bool mWantMouse = false;
    float mWheel = 0;
    std::map<std::string, SDL_Texture*> mImages;
    std::vector<unsigned char> mDrawn, mDrawnBefore;
};

}  // namespace rs::sdl
