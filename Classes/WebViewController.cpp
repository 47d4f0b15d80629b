/*
 * Shows a web page with a Close button in the key window and gives control back to the game when
 * it closes. load puts both views up and starts the request; the button's action takes them down,
 * hides the status bar and sets the engine running. A failed load arrives through the delegate
 * call, which swaps in a page built from the escaped error text.
 */
#include "Classes/WebViewController.h"

#include "Classes/ZorvaAppController.h"
#include "Platform/Shell/ShellApplication.h"
#include "Runtime/Input/ScreenOrientation.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"

namespace
{
constexpr int kRoundedRectButton = 1;

// The application's key window: the controller's, else the running application's main window.
shell::Window* KeyWindow()
{
    if (ZorvaAppController* controller = GetAppController())
        if (controller->window() != nullptr)
            return controller->window();
    shell::Application* application = shell::Application::Shared();
    return application != nullptr ? &application->GetMainWindow() : nullptr;
}
} // namespace

std::string EscapeHTMLText(const std::string& text)
{
    // One pass over the input, so the '&' of a reference just written is not escaped again:
    // "a<b&c" gives "a&lt;b&amp;c". Bytes of multi-byte UTF-8 characters match no case and pass
    // through.
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string WebViewErrorPageHTML(const std::string& errorDescription)
{
    return "<html><center><font size=+5 color='red'>An error occurred:<br>" + EscapeHTMLText(errorDescription) +
           "</font></center></html>";
}

WebViewController::WebViewController() : m_CloseButton(kRoundedRectButton)
{
    // The view ends at 16 + 432 = 448, where the button starts.
    m_WebView.SetFrame(shell::Rect{0.0f, 16.0f, 320.0f, 432.0f});
    m_WebView.whiteBackground = true;
    m_WebView.scalesPageToFit = true;
    m_WebView.SetDelegate(this);

    m_CloseButton.SetFrame(shell::Rect{0.0f, 448.0f, 320.0f, 32.0f});
    m_CloseButton.SetTitle("Close");
    m_CloseButton.clearBackground = true;
    // The lambda holds this, so the controller must stay at its address; the class deletes
    // copying.
    m_CloseButton.SetAction([this] { action(); });
}

WebViewController::~WebViewController()
{
    // Cleared first, so that taking the view down cannot call back into a controller being
    // destroyed.
    m_WebView.SetDelegate(nullptr);
    m_WebView.RemoveFromWindow();
    m_CloseButton.RemoveFromWindow();
}

void WebViewController::load(const std::string& url)
{
    if (shell::Window* window = KeyWindow())
    {
        m_WebView.AddToWindow(*window);
        m_CloseButton.AddToWindow(*window);
    }
    SetStatusBarHidden(false);
    m_WebView.LoadRequest(url);
}

void WebViewController::action()
{
    m_WebView.RemoveFromWindow();
    m_CloseButton.RemoveFromWindow();
    SetStatusBarHidden(true);
    // Not ShellSetPaused: closing saves no preferences.
    SetEnginePause(kEngineRunning);
}

void WebViewController::WebViewDidFailLoad(shell::WebView& view, const std::string& errorDescription)
{
    // The description is outside text: escaped, it cannot add markup or script to the page.
    view.LoadHTMLString(WebViewErrorPageHTML(errorDescription), "");
}
