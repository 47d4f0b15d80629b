// The default lit material: a texture tinted by the main colour, lit per vertex by the fixed-function
// lights. Vertex-lit objects take the first pass; lightmapped ones the second, which adds the baked light
// (its lightmap sampled through the second texture coordinate set) to the texture.
Shader "Diffuse" {
Properties {
    _Color ("Main Color", Color) = (1,1,1,1)
    _MainTex ("Base (RGB)", 2D) = "white" {}
}
SubShader {
    Tags { "RenderType" = "Opaque" }
    LOD 200

    Pass {
        Name "BASE"
        Tags { "LightMode" = "Vertex" }
        Material {
            Diffuse [_Color]
            Ambient [_Color]
        }
        Lighting On
        SetTexture [_MainTex] {
            constantColor [_Color]
            Combine texture * primary DOUBLE, texture * constant
        }
    }

    Pass {
        Name "LIGHTMAPPED"
        Tags { "LightMode" = "VertexLM" }
        BindChannels {
            Bind "vertex", vertex
            Bind "normal", normal
            Bind "texcoord1", texcoord0
            Bind "texcoord", texcoord1
        }
        SetTexture [zorva_Lightmap] {
            Matrix [zorva_LightmapMatrix]
            constantColor [_Color]
            Combine texture * constant
        }
        SetTexture [_MainTex] {
            Combine texture * previous DOUBLE, texture * primary
        }
    }
}
Fallback Off
}
