// Text meshes and screen text: the vertex colour times the main colour, with the font texture's alpha as
// coverage. Drawn in the transparent queue, unlit, without depth writes.
Shader "GUI/Text Shader" {
Properties {
    _MainTex ("Font Texture", 2D) = "white" {}
    _Color ("Text Color", Color) = (1,1,1,1)
}
SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
    Lighting Off
    Cull Off
    ZWrite Off
    Fog { Mode Off }
    Blend SrcAlpha OneMinusSrcAlpha
    BindChannels {
        Bind "vertex", vertex
        Bind "color", color
        Bind "TexCoord", texcoord
    }
    Pass {
        Color [_Color]
        SetTexture [_MainTex] {
            constantColor [_Color]
            Combine primary * constant, primary * texture alpha
        }
    }
}
Fallback Off
}
