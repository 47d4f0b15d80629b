// Immediate-mode GUI backgrounds, images, cursors and selections: the texture times the vertex colour, its
// alpha masked by the GUI clip texture, which the clip matrix maps onto the visible rectangle.
Shader "Hidden/Internal-GUITextureClip" {
Properties {
    _MainTex ("Texture", 2D) = "white" {}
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
            Combine primary * texture
        }
        SetTexture [_GUIClipTexture] {
            Matrix [_GUIClipTextureMatrix]
            Combine previous, previous * texture alpha
        }
    }
}
Fallback Off
}
