// The cube-map skybox: the sky cube drawn once, each pixel showing the cube map in its direction from the
// camera, tinted by _Tint (0.5 grey leaves the cube map as it is). Drawn behind everything, without depth
// writes or fog.
Shader "RenderFX/Skybox Cubed" {
Properties {
    _Tint ("Tint Color", Color) = (.5, .5, .5, .5)
    _Tex ("Cubemap", Cube) = "white" {}
}
SubShader {
    Tags { "Queue" = "Background" "RenderType" = "Background" }
    Pass {
        Cull Off
        ZWrite Off
        Fog { Mode Off }
        Program "vp" {
            SubProgram "gles " {
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying mediump vec3 direction;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  direction = _glesMultiTexCoord0.xyz;
}
#endif
#ifdef FRAGMENT
uniform samplerCube _Tex;
uniform lowp vec4 _Tint;
varying mediump vec3 direction;
void main() {
  lowp vec4 sky = textureCube(_Tex, direction);
  gl_FragColor = vec4(sky.rgb * _Tint.rgb * 2.0, sky.a);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
