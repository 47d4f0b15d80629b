// The deferred path's lighting pass: one light over the pixels its shape covers (the stencil keeps it to the
// pixels it can light). The light's world position, direction and colour (times two) come as _LightPos,
// _LightDir and _LightColor; each pixel's position is rebuilt from the camera depth along the view ray (the
// shape's own position, or for a screen rectangle the ray its normal carries), its normal read from the normals
// buffer. A point or spot light falls off through the attenuation texture with the squared distance over the
// squared range; a directional light (its own program, by the light keyword) shines along its direction. In LDR the light buffer holds
// 2^-light and multiplies (cleared to white); in HDR it holds the light and adds (cleared to black).
Shader "Hidden/Internal-PrePassLighting" {
Properties {
    _LightTexture0 ("", 2D) = "" {}
    _LightTextureB0 ("", 2D) = "" {}
    _ShadowMapTexture ("", 2D) = "" {}
}
SubShader {
    // LDR: the light buffer multiplies by 2^-light.
    Pass {
        ZWrite Off
        Fog { Mode Off }
        Blend DstColor Zero
        Program "vp" {
            SubProgram "gles " {
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
varying highp vec4 screen;
varying highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screen = vec4((gl_Position.xy + gl_Position.w) * 0.5, gl_Position.zw);
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
varying highp vec4 screen;
varying highp vec3 ray;
void main() {
  highp vec2 uv = screen.xy / screen.w;
  highp vec3 viewRay = ray * (_ProjectionParams.z / ray.z);
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
  highp vec3 world = (_CameraToWorld * vec4(viewRay * linear01, 1.0)).xyz;
  mediump vec4 encoded = texture2D(_CameraNormalsTexture, uv);
  mediump vec3 normal = normalize(encoded.rgb * 2.0 - 1.0);
  highp vec3 toLight = _LightPos.xyz - world;
  mediump float atten = texture2D(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  mediump vec3 direction = normalize(toLight);
  mediump vec3 light = _LightColor.rgb * max(0.0, dot(normal, direction)) * atten;
  gl_FragColor = vec4(exp2(-light), 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "DIRECTIONAL" }
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
varying highp vec4 screen;
varying highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screen = vec4((gl_Position.xy + gl_Position.w) * 0.5, gl_Position.zw);
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
varying highp vec4 screen;
varying highp vec3 ray;
void main() {
  highp vec2 uv = screen.xy / screen.w;
  highp vec3 viewRay = ray * (_ProjectionParams.z / ray.z);
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
  highp vec3 world = (_CameraToWorld * vec4(viewRay * linear01, 1.0)).xyz;
  mediump vec4 encoded = texture2D(_CameraNormalsTexture, uv);
  mediump vec3 normal = normalize(encoded.rgb * 2.0 - 1.0);
  mediump float atten = 1.0;
  mediump vec3 direction = -_LightDir.xyz;
  mediump vec3 light = _LightColor.rgb * max(0.0, dot(normal, direction)) * atten;
  gl_FragColor = vec4(exp2(-light), 1.0);
}
#endif
"
            }
        }
    }
    // HDR: the light adds.
    Pass {
        ZWrite Off
        Fog { Mode Off }
        Blend One One
        Program "vp" {
            SubProgram "gles " {
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
varying highp vec4 screen;
varying highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screen = vec4((gl_Position.xy + gl_Position.w) * 0.5, gl_Position.zw);
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
varying highp vec4 screen;
varying highp vec3 ray;
void main() {
  highp vec2 uv = screen.xy / screen.w;
  highp vec3 viewRay = ray * (_ProjectionParams.z / ray.z);
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
  highp vec3 world = (_CameraToWorld * vec4(viewRay * linear01, 1.0)).xyz;
  mediump vec4 encoded = texture2D(_CameraNormalsTexture, uv);
  mediump vec3 normal = normalize(encoded.rgb * 2.0 - 1.0);
  highp vec3 toLight = _LightPos.xyz - world;
  mediump float atten = texture2D(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  mediump vec3 direction = normalize(toLight);
  mediump vec3 light = _LightColor.rgb * max(0.0, dot(normal, direction)) * atten;
  gl_FragColor = vec4(light, 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "DIRECTIONAL" }
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
varying highp vec4 screen;
varying highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screen = vec4((gl_Position.xy + gl_Position.w) * 0.5, gl_Position.zw);
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
varying highp vec4 screen;
varying highp vec3 ray;
void main() {
  highp vec2 uv = screen.xy / screen.w;
  highp vec3 viewRay = ray * (_ProjectionParams.z / ray.z);
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
  highp vec3 world = (_CameraToWorld * vec4(viewRay * linear01, 1.0)).xyz;
  mediump vec4 encoded = texture2D(_CameraNormalsTexture, uv);
  mediump vec3 normal = normalize(encoded.rgb * 2.0 - 1.0);
  mediump float atten = 1.0;
  mediump vec3 direction = -_LightDir.xyz;
  mediump vec3 light = _LightColor.rgb * max(0.0, dot(normal, direction)) * atten;
  gl_FragColor = vec4(light, 0.0);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
