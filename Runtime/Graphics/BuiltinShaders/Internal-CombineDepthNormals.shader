// The deferred path's depth-normals texture: the normals buffer's view-space normal folded into red and green
// (stereographic), the linear depth over the far plane into blue and alpha (two bytes), as the forward path's
// depth-normals shader writes them.
Shader "Hidden/Internal-CombineDepthNormals" {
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
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying highp vec2 uv;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _WorldToCamera;
varying highp vec2 uv;
void main() {
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
  mediump vec3 world = texture2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0;
  mediump vec3 n = normalize((_WorldToCamera * vec4(world, 0.0)).xyz);
  mediump vec2 folded = n.xy / (1.0 + abs(n.z)) * 0.5 + 0.5;
  highp vec2 depthBytes = fract(vec2(1.0, 255.0) * linear01);
  depthBytes.x -= depthBytes.y / 255.0;
  gl_FragColor = vec4(folded, depthBytes);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
