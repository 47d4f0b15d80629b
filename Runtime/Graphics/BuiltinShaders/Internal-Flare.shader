// Lens flares: the flare texture "_FlareTexture" times the element colour, added over the whole frame (no depth
// test: occlusion is decided by a physics ray before the flare is drawn).
Shader "Hidden/Internal-Flare" {
Properties {
    _FlareTexture ("Flare Texture", 2D) = "black" {}
}
SubShader {
    Tags { "ForceSupported" = "True" "RenderType" = "Overlay" }
    Lighting Off
    Blend One One
    Cull Off
    ZWrite Off
    ZTest Always
    Fog { Mode Off }
    BindChannels {
        Bind "vertex", vertex
        Bind "color", color
        Bind "TexCoord", texcoord
    }
    Pass {
        SetTexture [_FlareTexture] {
            Combine primary * texture, primary * texture
        }
    }
}
Fallback Off
}
