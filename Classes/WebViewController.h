#pragma once
// WebViewController: a web page over the game with a Close button, offered to plug-ins (nothing in the shell
// creates one). Whoever shows it pauses the engine first; Close removes the views, hides the status bar and
// resumes the engine (without saving the player preferences). A page that fails to load is replaced by an
// error page naming the error. The frames assume a 320 x 480 point screen. Main thread only.

#include "Platform/Shell/OverlayViews.h"

#include <string>

// The error page's HTML for an error description; the description is HTML-escaped, so it shows as text.
std::string WebViewErrorPageHTML(const std::string& errorDescription);
// The text with '&', '<', '>', '"' and '\'' written as character references.
std::string EscapeHTMLText(const std::string& text);

class WebViewController final : public shell::WebViewDelegate
{
  public:
    // init: the web view (0, 16, 320, 432) with a white background, scaled to fit; the "Close" button
    // (0, 448, 320, 32) with a clear background.
    WebViewController();
    // dealloc: removes both views from the window.
    ~WebViewController() override;
    WebViewController(const WebViewController&) = delete;
    WebViewController& operator=(const WebViewController&) = delete;

    // Adds the web view, then the button, to the key window, shows the status bar and starts loading.
    void load(const std::string& url);
    // The Close button's action.
    void action();

    void WebViewDidStartLoad(shell::WebView& view) override { (void)view; }
    void WebViewDidFinishLoad(shell::WebView& view) override { (void)view; }
    void WebViewDidFailLoad(shell::WebView& view, const std::string& errorDescription) override;

    shell::WebView& webView() { return m_WebView; }
    shell::Button& closeButton() { return m_CloseButton; }

  private:
    shell::WebView m_WebView;
    shell::Button m_CloseButton;
};
