// Immediate-mode GUI text: the text colour with the font texture's alpha as coverage, masked by the GUI
// clip texture like the other GUI drawing.
Shader "Hidden/Internal-GUITextureClipText" {
Properties {
    _MainTex ("Font Texture", 2D) = "white" {}
    _Color ("Text Color", Color) = (1,1,1,1)
    _GUIClipTexture ("Clip Texture", 2D) = "white" { TexGen EyeLinear }
}
SubShader {
    Tags { "ForceSupported" = "True" "RenderType" = "Overlay" }
    Lighting Off
    Blend SrcAlpha OneMinusSrcAlpha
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
        SetTexture [_MainTex] {
            constantColor [_Color]
            Combine constant, constant * texture alpha
        }
        SetTexture [_GUIClipTexture] {
            Matrix [_GUIClipTextureMatrix]
            Combine previous, previous * texture alpha
        }
    }
}
Fallback Off
}
