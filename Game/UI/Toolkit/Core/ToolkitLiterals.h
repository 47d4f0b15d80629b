#pragma once
// The toolkit's role-named string literals in one place: object names, shader names and fragments, material
// property names, messages and separators. Where nothing fixes a text it is this toolkit's own choice; the
// content builder writes the shaders under the shader names below.

namespace Toolkit
{
// ---- Shaders ---------------------------------------------------------------------------------------------
// The unlit, blended, vertex-coloured texture shader of atlases and fonts.
inline constexpr const char* DefaultTextureShaderName = "Toolkit/Unlit Colored";
// The fragment that marks a shader whose textures hold premultiplied colour (vertex colours are
// premultiplied for it, and it blends One / OneMinusSrcAlpha).
inline constexpr const char* PremultipliedShaderTag = "Premultiplied";
// The premultiplied form of the default shader.
inline constexpr const char* PremultipliedTextureShaderName = "Toolkit/Unlit Colored Premultiplied";
// The clip variants: the base name followed by one of the two suffixes.
inline constexpr const char* HardClipShaderSuffix = " (HardClip)";
inline constexpr const char* SoftClipShaderSuffix = " (SoftClip)";
// An older shader name that batch materials replace by the current one.
inline constexpr const char* ReplacedShaderName = "Toolkit/Unlit Text Legacy";
inline constexpr const char* ReplacementShaderName = "Toolkit/Unlit Text";
// The clip shaders' sharpness vector (x, y) per axis.
inline constexpr const char* ClipSharpnessProperty = "_ClipSharpness";

// ---- Draw batches ----------------------------------------------------------------------------------------
inline constexpr const char* MeshANamePrefix = "UIBatch Mesh A for ";
inline constexpr const char* MeshBNamePrefix = "UIBatch Mesh B for ";
inline constexpr const char* BatchObjectNamePrefix = "_UIBatch [";
inline constexpr const char* ClosingMarkText = "]";
inline constexpr const char* MissingClipShaderMessage = " has no clip shader variant for clip mode ";
inline constexpr const char* TooManyVerticesMessage = "UIDrawBatch: too many vertices in one batch: ";
inline constexpr const char* BadVertexCountMessage = "UIDrawBatch: vertex data must be quads with one texture "
                                                     "coordinate and one colour per vertex; vertex count ";

// ---- Geometry --------------------------------------------------------------------------------------------
inline constexpr const char* MismatchedGeometryMessage = "UIGeometryBuffer: texture coordinates or colours "
                                                         "do not match the vertex count; nothing appended";

// ---- Widgets and panels -------------------------------------------------------------------------------
// After the widget's class name.
inline constexpr const char* WidgetHasNoTextureMessage = " has no main texture of its own to set";
inline constexpr const char* WidgetHasNoMaterialMessage = " has no material of its own to set";
inline constexpr const char* LayerMismatchWarning = "UIWidget: the widget's layer differs from its panel's; moved "
                                                    "to the panel's layer";

// ---- Tools ---------------------------------------------------------------------------------------------
// The float preference holding the interface sound level.
inline constexpr const char* SoundLevelKey = "UIToolkitSoundLevel";
inline constexpr const char* HierarchySeparatorText = "/";
inline constexpr const char* FileSeparatorText = "/";
inline constexpr const char* NullObjectNameText = "Null";
inline constexpr const char* ToolkitClassPrefixText = "UI";
inline constexpr const char* EngineNamespacePrefixText = "ZorvaEngine.";
inline constexpr const char* InvalidDataFileNameWarning = "UIToolkitTools: refused the data file name ";
inline constexpr const char* RefusedDownloadSchemeWarning = "UIToolkitTools: downloads take only http, https and "
                                                            "file addresses, refused ";

// ---- Clock -----------------------------------------------------------------------------------------------
inline constexpr const char* ClockObjectName = "_UIRealClock";

// ---- Maths -----------------------------------------------------------------------------------------------
// Six hexadecimal digits, upper case (read back as a colour code).
inline constexpr const char* HexDigitsFormat = "X6";
inline constexpr const char* GroupSeparatorText = " ";

// ---- Scrolling and layout --------------------------------------------------------------------------------
// A snap behaviour without a scroll area above it: its type, the middle, the scroll area's type, the tail.
inline constexpr const char* ParentMissingMiddle = " needs a ";
inline constexpr const char* ParentMissingTail = " on its object or one of its parents";
// A measured grid that cannot measure its children.
inline constexpr const char* MeasuredGridNeedsLineLengthWarning =
    "A measured grid in rows needs a line length above 0; the layout was refused";
inline constexpr const char* MeasuredGridNeedsColliderWarning =
    "A measured grid needs a box collider on every counted child; the layout was refused: ";
} // namespace Toolkit
