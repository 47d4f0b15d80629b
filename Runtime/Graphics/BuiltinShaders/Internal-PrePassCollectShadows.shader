// The deferred path's screen-space shadow of the main directional light: each pixel's world position rebuilt
// from the camera depth along the view ray of the full-screen quad (its normal), compared with the light's
// shadow map; 1 lit, 1 - strength in shadow, faded out towards the shadow distance.
Shader "Hidden/Internal-PrePassCollectShadows" {
Properties {
    _ShadowMapTexture ("", 2D) = "" {}
}
SubShader {
    Pass {
        ZTest Always
        Cull Off
        ZWrite Off
        Fog { Mode Off }
        Program "vp" {
            SubProgram "gles " {
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying highp vec2 uv;
varying highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  ray = _glesNormal;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 zorva_ShadowFadeCenterAndType;
varying highp vec2 uv;
varying highp vec3 ray;
void main() {
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
  highp vec4 world = _CameraToWorld * vec4(ray * linear01, 1.0);
  highp vec4 coord = _World2Shadow * world;
  highp vec3 shadowCoord = coord.xyz / coord.w;
  mediump float shadow = texture2D(_ShadowMapTexture, shadowCoord.xy).r < shadowCoord.z ? _LightShadowData.x : 1.0;
  highp float fade = clamp(distance(world.xyz, zorva_ShadowFadeCenterAndType.xyz) * _LightShadowData.z +
                           _LightShadowData.w, 0.0, 1.0);
  gl_FragColor = vec4(clamp(shadow + fade, 0.0, 1.0));
}
#endif
"
            }
        }
    }
}
Fallback Off
}
