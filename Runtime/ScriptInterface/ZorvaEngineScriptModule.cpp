#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Physics/CollisionScriptTypes.h"
#include "Runtime/Physics2D/Collision2DScriptTypes.h"
#include "Runtime/ScriptInterface/AnimationAPI.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/DisplayAPI.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Runtime/ScriptInterface/GUIUtilityAPI.h"
#include "Runtime/ScriptInterface/GameCenterPlatformAPI.h"
#include "Runtime/ScriptInterface/GradientAPI.h"
#include "Runtime/ScriptInterface/GraphicsAPI.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"
#include "Runtime/ScriptInterface/Math/BoneWeight.h"
#include "Runtime/ScriptInterface/Math/Bounds.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Matrix4x4.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/Ray.h"
#include "Runtime/ScriptInterface/Math/RaycastHit.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MeshBindings.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/RuntimeSupportClasses.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Runtime/ScriptInterface/SendMouseEvents.h"
#include "Runtime/ScriptInterface/SmallScriptTypes.h"
#include "Runtime/ScriptInterface/SocialPlatformsAPI.h"
#include "Runtime/ScriptInterface/StackTraceUtility.h"
#include "Runtime/ScriptInterface/TextAPI.h"
#include "Runtime/ScriptInterface/WWWAPI.h"

#include <algorithm>
#include <vector>

namespace
{
// Filled by the script-side GUI's registration.
const SeamDeclaration kModulePartSeam("AddZorvaEngineModulePart", "ScriptInterface");

std::vector<ZorvaEngineModulePart>& ModuleParts()
{
    static std::vector<ZorvaEngineModulePart> s_Parts;
    return s_Parts;
}

const scripthost::HostClass* ValueTypeBase()
{
    return &scripthost::ClassOf<scripthost::corlib::ValueType>();
}

void DeclareZorvaEngineModule(scripthost::ModuleBuilder& m)
{
    using namespace ZorvaEngine;
    m.Class<ZorvaEngine::Object>();
    m.Class<ZorvaEngine::Component>();
    m.Class<ZorvaEngine::GameObject>();
    m.Class<ZorvaEngine::Transform>();
    m.Class<ZorvaEngine::TransformChildEnumerator>();
    m.Class<ZorvaEngine::Behaviour>();
    m.Class<ZorvaEngine::Camera>();
    m.Class<ZorvaEngine::MonoBehaviour>();
    m.Class<ZorvaEngine::Coroutine>();
    {
        auto debug = m.Declaration<Debug>("ZorvaEngine", "Debug", &scripthost::ClassOf<scripthost::ManagedObject>(),
                                          scripthost::kClassAbstract | scripthost::kClassSealed);
        Debug::DeclareScriptMembers(debug);
        auto stackTrace = m.Declaration<StackTraceUtility>("ZorvaEngine", "StackTraceUtility",
                                                           &scripthost::ClassOf<scripthost::ManagedObject>(),
                                                           scripthost::kClassSealed);
        StackTraceUtility::DeclareScriptMembers(stackTrace);
    }
    DeclareRuntimeSupportClasses(m);
    m.Class<ZorvaEngine::TextAsset>();
    m.Class<ZorvaEngine::Mesh>();
    m.Class<ZorvaEngine::ParticleSystem>();
    m.Class<ZorvaEngine::ParticleEmitter>();
    m.Class<ZorvaEngine::ParticleAnimator>();
    m.Class<ZorvaException>();

    m.ValueType<Vector2>("ZorvaEngine", "Vector2", ValueTypeBase()).Field<&Vector2::x>("x").Field<&Vector2::y>("y");
    m.ValueType<Vector3>("ZorvaEngine", "Vector3", ValueTypeBase())
        .Field<&Vector3::x>("x")
        .Field<&Vector3::y>("y")
        .Field<&Vector3::z>("z");
    m.ValueType<Vector4>("ZorvaEngine", "Vector4", ValueTypeBase())
        .Field<&Vector4::x>("x")
        .Field<&Vector4::y>("y")
        .Field<&Vector4::z>("z")
        .Field<&Vector4::w>("w");
    m.ValueType<Quaternion>("ZorvaEngine", "Quaternion", ValueTypeBase())
        .Field<&Quaternion::x>("x")
        .Field<&Quaternion::y>("y")
        .Field<&Quaternion::z>("z")
        .Field<&Quaternion::w>("w");
    m.ValueType<Matrix4x4>("ZorvaEngine", "Matrix4x4", ValueTypeBase());
    m.ValueType<Bounds>("ZorvaEngine", "Bounds", ValueTypeBase());
    m.ValueType<Rect>("ZorvaEngine", "Rect", ValueTypeBase());
    m.ValueType<Ray>("ZorvaEngine", "Ray", ValueTypeBase());
    m.ValueType<RaycastHit>("ZorvaEngine", "RaycastHit", ValueTypeBase())
        .Field<&RaycastHit::m_Collider>("m_Collider", scripthost::kFieldPrivate);
    m.ValueType<RaycastHit2D>("ZorvaEngine", "RaycastHit2D", ValueTypeBase())
        .Field<&RaycastHit2D::m_Collider>("m_Collider", scripthost::kFieldPrivate);
    DeclareCollision2DScriptTypes(m, ValueTypeBase());
    DeclareCollisionScriptTypes(m, ValueTypeBase());
    DeclarePhysicsScriptClasses(m, ValueTypeBase());
    DeclareInputScriptClasses(m, ValueTypeBase());
    m.ValueType<Color>("ZorvaEngine", "Color", ValueTypeBase())
        .Field<&Color::r>("r")
        .Field<&Color::g>("g")
        .Field<&Color::b>("b")
        .Field<&Color::a>("a");
    m.ValueType<Color32>("ZorvaEngine", "Color32", ValueTypeBase());
    m.ValueType<BoneWeight>("ZorvaEngine", "BoneWeight", ValueTypeBase());
    m.ValueType<CombineInstance>("ZorvaEngine", "CombineInstance", ValueTypeBase());
    DeclareSmallScriptTypes(m);
    DeclareEngineServicesClasses(m);
    DeclareAudioClasses(m);
    DeclareAnimationClasses(m);
    DeclareRenderingClasses(m);
    DeclareSocialPlatformClasses(m);
    DeclareGameCenterClasses(m);
    DeclareWWWClasses(m);
    DeclareTextClasses(m);
    DeclareGUIUtilityClass(m);
    DeclareGUIStyleClasses(m);
    DeclareGradientClasses(m);
    DeclareDisplayClasses(m);
    DeclareSendMouseEventsClasses(m);
    DeclareGraphicsClasses(m);
    for (ZorvaEngineModulePart part : ModuleParts())
        part(m);
}
} // namespace

scripthost::HostModule* RegisterZorvaEngineScriptModule()
{
    return scripthost::RegisterModule(kZorvaEngineModuleName, &DeclareZorvaEngineModule);
}

void AddZorvaEngineModulePart(ZorvaEngineModulePart part)
{
    std::vector<ZorvaEngineModulePart>& parts = ModuleParts();
    if (part == nullptr || std::find(parts.begin(), parts.end(), part) != parts.end())
        return;
    parts.push_back(part);
    if (scripthost::HostModule* module = scripthost::FindRegisteredModule(kZorvaEngineModuleName))
    {
        scripthost::ModuleBuilder builder(*module);
        part(builder);
    }
}
