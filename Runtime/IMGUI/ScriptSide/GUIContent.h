#pragma once
// ZorvaEngine.GUIContent: what a control shows, a text, an image and a tooltip. The shared temporaries are
// what make the text and image overloads of the controls cheap: each call writes one field of one shared
// object and passes it on, so a caller that keeps a returned temporary sees it change with the next call
// (the controls use it only within the call). GUIContent.none and the three temporaries are made on first use
// and kept in static fields of the class, so the collector keeps them.

#include "Platform/ScriptHost/ScriptHostRegistration.h"

#include <cstdint>

namespace ZorvaEngine
{
class Texture;

class GUIContent : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(GUIContent, scripthost::ManagedObject, "ZorvaEngine", "GUIContent")
  public:
    // The constructors set both texts to "".
    scripthost::ManagedString* m_Text = nullptr;
    Texture* m_Image = nullptr;
    scripthost::ManagedString* m_Tooltip = nullptr;

    // "new GUIContent()", "(text)", "(image)" and "(other)" (a null other copies nothing but the empty texts).
    void Construct();
    void Construct(scripthost::ManagedString* text);
    void Construct(Texture* image);
    void Construct(GUIContent* other);
    // The C++ forms.
    static GUIContent* Create();
    static GUIContent* Create(scripthost::ManagedString* text);
    static GUIContent* Create(Texture* image);
    static GUIContent* Create(GUIContent* other);

    scripthost::ManagedString* get_text() { return m_Text; }
    void set_text(scripthost::ManagedString* value) { m_Text = value; }
    Texture* get_image() { return m_Image; }
    scripthost::ManagedString* get_tooltip() { return m_Tooltip; }
    // 0 for a null or empty text, else the host's string hash of the text times 37.
    int32_t TextHash();

    // The content with the empty text that controls pass when they show nothing.
    static GUIContent* get_none();
    // Set the text-only, image-only or text-and-image temporary (its other fields as they were) and return it.
    static GUIContent* TempText(scripthost::ManagedString* text);
    static GUIContent* TempImage(Texture* image);
    static GUIContent* TempTextImage(scripthost::ManagedString* text, Texture* image);
    // Clears the text and image the temporaries hold, so they keep nothing alive.
    static void ClearTemps();
    // A new array of new contents, one per element (a null array gives an empty one).
    static scripthost::ArrayOf<GUIContent*>* ContentsFromTexts(scripthost::ArrayOf<scripthost::ManagedString*>* texts);
    static scripthost::ArrayOf<GUIContent*>* ContentsFromImages(scripthost::ArrayOf<Texture*>* images);

    static void DeclareScriptMembers(scripthost::ClassBuilder<GUIContent>& c);

  private:
    static void MakeStatics();

    static GUIContent* s_None;
    static GUIContent* s_Text;
    static GUIContent* s_Image;
    static GUIContent* s_TextImage;
};
} // namespace ZorvaEngine
