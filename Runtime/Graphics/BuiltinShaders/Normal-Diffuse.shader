// The default lit material: a texture tinted by the main colour. The vertex-lit path lights it per vertex by
// the fixed-function lights (the first pass), or adds the baked light of its lightmap, sampled through the second
// texture coordinate set (the second pass). The forward path draws the base pass with the main directional light
// per pixel, up to four point lights per vertex and the rest with the ambient colour as spherical harmonics, then
// adds one pass per further per-pixel light (a spot light through its cookie, with the distance falloff of the
// attenuation texture, and only in front of it). Every path gives albedo x (ambient + 2 x light x N.L x attenuation).
// A shadowed light multiplies its own term by the shadow: its map's depth compared with the fragment's (directional
// and spot lights, with the device's shadow samplers where it has them), or the packed distance of a point light's
// cube, faded out towards the shadow distance; the caster and collector passes draw into and from those maps.
// The deferred path's base and final passes sit beside the forward ones.
// The forward passes come first, in a subshader of their own: a device that cannot run their programs drops it
// and keeps the fixed-function one.
Shader "Diffuse" {
Properties {
    _Color ("Main Color", Color) = (1,1,1,1)
    _MainTex ("Base (RGB)", 2D) = "white" {}
}
SubShader {
    Tags { "RenderType" = "Opaque" }
    LOD 200

    Pass {
        Name "FORWARD"
        Tags { "LightMode" = "ForwardBase" }
        Program "vp" {
            SubProgram "gles " {
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 zorva_SHAr;
uniform vec4 zorva_SHAg;
uniform vec4 zorva_SHAb;
uniform vec4 zorva_SHBr;
uniform vec4 zorva_SHBg;
uniform vec4 zorva_SHBb;
uniform vec4 zorva_SHC;
varying mediump vec2 uv;
varying mediump vec3 ambient;
varying mediump vec3 direct;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
  vec4 n1 = vec4(n, 1.0);
  vec4 nn = n.xyzz * n.yzzx;
  vec3 sh = vec3(dot(zorva_SHAr, n1), dot(zorva_SHAg, n1), dot(zorva_SHAb, n1));
  sh += vec3(dot(zorva_SHBr, nn), dot(zorva_SHBg, nn), dot(zorva_SHBb, nn));
  sh += zorva_SHC.rgb * (n.x * n.x - n.y * n.y);
  ambient = sh;
  direct = 2.0 * _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying mediump vec2 uv;
varying mediump vec3 ambient;
varying mediump vec3 direct;
void main() {
  lowp vec4 albedo = texture2D(_MainTex, uv) * _Color;
  mediump float shadow = 1.0;
  gl_FragColor = vec4(albedo.rgb * (ambient + direct * shadow), albedo.a);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "VERTEXLIGHT_ON" }
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 zorva_SHAr;
uniform vec4 zorva_SHAg;
uniform vec4 zorva_SHAb;
uniform vec4 zorva_SHBr;
uniform vec4 zorva_SHBg;
uniform vec4 zorva_SHBb;
uniform vec4 zorva_SHC;
uniform vec4 zorva_4LightPosX0;
uniform vec4 zorva_4LightPosY0;
uniform vec4 zorva_4LightPosZ0;
uniform vec4 zorva_4LightAtten0;
uniform vec4 zorva_LightColor0;
uniform vec4 zorva_LightColor1;
uniform vec4 zorva_LightColor2;
uniform vec4 zorva_LightColor3;
varying mediump vec2 uv;
varying mediump vec3 ambient;
varying mediump vec3 direct;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
  vec4 n1 = vec4(n, 1.0);
  vec4 nn = n.xyzz * n.yzzx;
  vec3 sh = vec3(dot(zorva_SHAr, n1), dot(zorva_SHAg, n1), dot(zorva_SHAb, n1));
  sh += vec3(dot(zorva_SHBr, nn), dot(zorva_SHBg, nn), dot(zorva_SHBb, nn));
  sh += zorva_SHC.rgb * (n.x * n.x - n.y * n.y);
  ambient = sh;
  direct = 2.0 * _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
  vec3 world = (_Object2World * _glesVertex).xyz;
  vec4 toX = zorva_4LightPosX0 - world.x;
  vec4 toY = zorva_4LightPosY0 - world.y;
  vec4 toZ = zorva_4LightPosZ0 - world.z;
  vec4 lengthSq = max(toX * toX + toY * toY + toZ * toZ, vec4(0.000001));
  vec4 ndotl = max(vec4(0.0), (toX * n.x + toY * n.y + toZ * n.z) * inversesqrt(lengthSq));
  vec4 diffuse = ndotl / (1.0 + lengthSq * zorva_4LightAtten0);
  ambient += zorva_LightColor0.rgb * diffuse.x + zorva_LightColor1.rgb * diffuse.y +
             zorva_LightColor2.rgb * diffuse.z + zorva_LightColor3.rgb * diffuse.w;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying mediump vec2 uv;
varying mediump vec3 ambient;
varying mediump vec3 direct;
void main() {
  lowp vec4 albedo = texture2D(_MainTex, uv) * _Color;
  mediump float shadow = 1.0;
  gl_FragColor = vec4(albedo.rgb * (ambient + direct * shadow), albedo.a);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SHADOWS_DEPTH" }
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 zorva_SHAr;
uniform vec4 zorva_SHAg;
uniform vec4 zorva_SHAb;
uniform vec4 zorva_SHBr;
uniform vec4 zorva_SHBg;
uniform vec4 zorva_SHBb;
uniform vec4 zorva_SHC;
uniform mat4 _World2Shadow;
varying mediump vec2 uv;
varying mediump vec3 ambient;
varying mediump vec3 direct;
varying highp vec4 shadowCoord;
varying highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
  vec4 n1 = vec4(n, 1.0);
  vec4 nn = n.xyzz * n.yzzx;
  vec3 sh = vec3(dot(zorva_SHAr, n1), dot(zorva_SHAg, n1), dot(zorva_SHAb, n1));
  sh += vec3(dot(zorva_SHBr, nn), dot(zorva_SHBg, nn), dot(zorva_SHBb, nn));
  sh += zorva_SHC.rgb * (n.x * n.x - n.y * n.y);
  ambient = sh;
  direct = 2.0 * _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
  vec3 world = (_Object2World * _glesVertex).xyz;
  worldPos = world;
  shadowCoord = _World2Shadow * vec4(world, 1.0);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _LightShadowData;
uniform highp vec4 zorva_ShadowFadeCenterAndType;
uniform highp sampler2D _ShadowMapTexture;
varying mediump vec2 uv;
varying mediump vec3 ambient;
varying mediump vec3 direct;
varying highp vec4 shadowCoord;
varying highp vec3 worldPos;
void main() {
  lowp vec4 albedo = texture2D(_MainTex, uv) * _Color;
  highp vec3 coord = shadowCoord.xyz / shadowCoord.w;
  highp float stored = texture2D(_ShadowMapTexture, coord.xy).r;
  mediump float shadow = stored < coord.z ? _LightShadowData.x : 1.0;
  highp float fade = clamp(distance(worldPos, zorva_ShadowFadeCenterAndType.xyz) * _LightShadowData.z +
                           _LightShadowData.w, 0.0, 1.0);
  shadow = clamp(shadow + fade, 0.0, 1.0);
  gl_FragColor = vec4(albedo.rgb * (ambient + direct * shadow), albedo.a);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SHADOWS_DEPTH" "VERTEXLIGHT_ON" }
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 zorva_SHAr;
uniform vec4 zorva_SHAg;
uniform vec4 zorva_SHAb;
uniform vec4 zorva_SHBr;
uniform vec4 zorva_SHBg;
uniform vec4 zorva_SHBb;
uniform vec4 zorva_SHC;
uniform vec4 zorva_4LightPosX0;
uniform vec4 zorva_4LightPosY0;
uniform vec4 zorva_4LightPosZ0;
uniform vec4 zorva_4LightAtten0;
uniform vec4 zorva_LightColor0;
uniform vec4 zorva_LightColor1;
uniform vec4 zorva_LightColor2;
uniform vec4 zorva_LightColor3;
uniform mat4 _World2Shadow;
varying mediump vec2 uv;
varying mediump vec3 ambient;
varying mediump vec3 direct;
varying highp vec4 shadowCoord;
varying highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
  vec4 n1 = vec4(n, 1.0);
  vec4 nn = n.xyzz * n.yzzx;
  vec3 sh = vec3(dot(zorva_SHAr, n1), dot(zorva_SHAg, n1), dot(zorva_SHAb, n1));
  sh += vec3(dot(zorva_SHBr, nn), dot(zorva_SHBg, nn), dot(zorva_SHBb, nn));
  sh += zorva_SHC.rgb * (n.x * n.x - n.y * n.y);
  ambient = sh;
  direct = 2.0 * _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
  vec3 world = (_Object2World * _glesVertex).xyz;
  vec4 toX = zorva_4LightPosX0 - world.x;
  vec4 toY = zorva_4LightPosY0 - world.y;
  vec4 toZ = zorva_4LightPosZ0 - world.z;
  vec4 lengthSq = max(toX * toX + toY * toY + toZ * toZ, vec4(0.000001));
  vec4 ndotl = max(vec4(0.0), (toX * n.x + toY * n.y + toZ * n.z) * inversesqrt(lengthSq));
  vec4 diffuse = ndotl / (1.0 + lengthSq * zorva_4LightAtten0);
  ambient += zorva_LightColor0.rgb * diffuse.x + zorva_LightColor1.rgb * diffuse.y +
             zorva_LightColor2.rgb * diffuse.z + zorva_LightColor3.rgb * diffuse.w;
  worldPos = world;
  shadowCoord = _World2Shadow * vec4(world, 1.0);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _LightShadowData;
uniform highp vec4 zorva_ShadowFadeCenterAndType;
uniform highp sampler2D _ShadowMapTexture;
varying mediump vec2 uv;
varying mediump vec3 ambient;
varying mediump vec3 direct;
varying highp vec4 shadowCoord;
varying highp vec3 worldPos;
void main() {
  lowp vec4 albedo = texture2D(_MainTex, uv) * _Color;
  highp vec3 coord = shadowCoord.xyz / shadowCoord.w;
  highp float stored = texture2D(_ShadowMapTexture, coord.xy).r;
  mediump float shadow = stored < coord.z ? _LightShadowData.x : 1.0;
  highp float fade = clamp(distance(worldPos, zorva_ShadowFadeCenterAndType.xyz) * _LightShadowData.z +
                           _LightShadowData.w, 0.0, 1.0);
  shadow = clamp(shadow + fade, 0.0, 1.0);
  gl_FragColor = vec4(albedo.rgb * (ambient + direct * shadow), albedo.a);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 zorva_SHAr;
uniform vec4 zorva_SHAg;
uniform vec4 zorva_SHAb;
uniform vec4 zorva_SHBr;
uniform vec4 zorva_SHBg;
uniform vec4 zorva_SHBb;
uniform vec4 zorva_SHC;
uniform mat4 _World2Shadow;
varying mediump vec2 uv;
varying mediump vec3 ambient;
varying mediump vec3 direct;
varying highp vec4 shadowCoord;
varying highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
  vec4 n1 = vec4(n, 1.0);
  vec4 nn = n.xyzz * n.yzzx;
  vec3 sh = vec3(dot(zorva_SHAr, n1), dot(zorva_SHAg, n1), dot(zorva_SHAb, n1));
  sh += vec3(dot(zorva_SHBr, nn), dot(zorva_SHBg, nn), dot(zorva_SHBb, nn));
  sh += zorva_SHC.rgb * (n.x * n.x - n.y * n.y);
  ambient = sh;
  direct = 2.0 * _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
  vec3 world = (_Object2World * _glesVertex).xyz;
  worldPos = world;
  shadowCoord = _World2Shadow * vec4(world, 1.0);
}
#endif
#ifdef FRAGMENT
#extension GL_EXT_shadow_samplers : enable
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _LightShadowData;
uniform highp vec4 zorva_ShadowFadeCenterAndType;
uniform lowp sampler2DShadow _ShadowMapTexture;
varying mediump vec2 uv;
varying mediump vec3 ambient;
varying mediump vec3 direct;
varying highp vec4 shadowCoord;
varying highp vec3 worldPos;
void main() {
  lowp vec4 albedo = texture2D(_MainTex, uv) * _Color;
  highp vec3 coord = shadowCoord.xyz / shadowCoord.w;
  mediump float shadow = mix(_LightShadowData.x, 1.0, shadow2DEXT(_ShadowMapTexture, coord));
  highp float fade = clamp(distance(worldPos, zorva_ShadowFadeCenterAndType.xyz) * _LightShadowData.z +
                           _LightShadowData.w, 0.0, 1.0);
  shadow = clamp(shadow + fade, 0.0, 1.0);
  gl_FragColor = vec4(albedo.rgb * (ambient + direct * shadow), albedo.a);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" "VERTEXLIGHT_ON" }
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 zorva_SHAr;
uniform vec4 zorva_SHAg;
uniform vec4 zorva_SHAb;
uniform vec4 zorva_SHBr;
uniform vec4 zorva_SHBg;
uniform vec4 zorva_SHBb;
uniform vec4 zorva_SHC;
uniform vec4 zorva_4LightPosX0;
uniform vec4 zorva_4LightPosY0;
uniform vec4 zorva_4LightPosZ0;
uniform vec4 zorva_4LightAtten0;
uniform vec4 zorva_LightColor0;
uniform vec4 zorva_LightColor1;
uniform vec4 zorva_LightColor2;
uniform vec4 zorva_LightColor3;
uniform mat4 _World2Shadow;
varying mediump vec2 uv;
varying mediump vec3 ambient;
varying mediump vec3 direct;
varying highp vec4 shadowCoord;
varying highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
  vec4 n1 = vec4(n, 1.0);
  vec4 nn = n.xyzz * n.yzzx;
  vec3 sh = vec3(dot(zorva_SHAr, n1), dot(zorva_SHAg, n1), dot(zorva_SHAb, n1));
  sh += vec3(dot(zorva_SHBr, nn), dot(zorva_SHBg, nn), dot(zorva_SHBb, nn));
  sh += zorva_SHC.rgb * (n.x * n.x - n.y * n.y);
  ambient = sh;
  direct = 2.0 * _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
  vec3 world = (_Object2World * _glesVertex).xyz;
  vec4 toX = zorva_4LightPosX0 - world.x;
  vec4 toY = zorva_4LightPosY0 - world.y;
  vec4 toZ = zorva_4LightPosZ0 - world.z;
  vec4 lengthSq = max(toX * toX + toY * toY + toZ * toZ, vec4(0.000001));
  vec4 ndotl = max(vec4(0.0), (toX * n.x + toY * n.y + toZ * n.z) * inversesqrt(lengthSq));
  vec4 diffuse = ndotl / (1.0 + lengthSq * zorva_4LightAtten0);
  ambient += zorva_LightColor0.rgb * diffuse.x + zorva_LightColor1.rgb * diffuse.y +
             zorva_LightColor2.rgb * diffuse.z + zorva_LightColor3.rgb * diffuse.w;
  worldPos = world;
  shadowCoord = _World2Shadow * vec4(world, 1.0);
}
#endif
#ifdef FRAGMENT
#extension GL_EXT_shadow_samplers : enable
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _LightShadowData;
uniform highp vec4 zorva_ShadowFadeCenterAndType;
uniform lowp sampler2DShadow _ShadowMapTexture;
varying mediump vec2 uv;
varying mediump vec3 ambient;
varying mediump vec3 direct;
varying highp vec4 shadowCoord;
varying highp vec3 worldPos;
void main() {
  lowp vec4 albedo = texture2D(_MainTex, uv) * _Color;
  highp vec3 coord = shadowCoord.xyz / shadowCoord.w;
  mediump float shadow = mix(_LightShadowData.x, 1.0, shadow2DEXT(_ShadowMapTexture, coord));
  highp float fade = clamp(distance(worldPos, zorva_ShadowFadeCenterAndType.xyz) * _LightShadowData.z +
                           _LightShadowData.w, 0.0, 1.0);
  shadow = clamp(shadow + fade, 0.0, 1.0);
  gl_FragColor = vec4(albedo.rgb * (ambient + direct * shadow), albedo.a);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SHADOWS_SCREEN" }
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 zorva_SHAr;
uniform vec4 zorva_SHAg;
uniform vec4 zorva_SHAb;
uniform vec4 zorva_SHBr;
uniform vec4 zorva_SHBg;
uniform vec4 zorva_SHBb;
uniform vec4 zorva_SHC;
varying mediump vec2 uv;
varying mediump vec3 ambient;
varying mediump vec3 direct;
varying highp vec4 screenPos;
varying highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
  vec4 n1 = vec4(n, 1.0);
  vec4 nn = n.xyzz * n.yzzx;
  vec3 sh = vec3(dot(zorva_SHAr, n1), dot(zorva_SHAg, n1), dot(zorva_SHAb, n1));
  sh += vec3(dot(zorva_SHBr, nn), dot(zorva_SHBg, nn), dot(zorva_SHBb, nn));
  sh += zorva_SHC.rgb * (n.x * n.x - n.y * n.y);
  ambient = sh;
  direct = 2.0 * _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
  vec3 world = (_Object2World * _glesVertex).xyz;
  worldPos = world;
  screenPos = vec4((gl_Position.xy + gl_Position.w) * 0.5, 0.0, gl_Position.w);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _LightShadowData;
uniform highp vec4 zorva_ShadowFadeCenterAndType;
uniform sampler2D _ShadowMapTexture;
varying mediump vec2 uv;
varying mediump vec3 ambient;
varying mediump vec3 direct;
varying highp vec4 screenPos;
varying highp vec3 worldPos;
void main() {
  lowp vec4 albedo = texture2D(_MainTex, uv) * _Color;
  mediump float shadow = texture2D(_ShadowMapTexture, screenPos.xy / screenPos.w).r;
  highp float fade = clamp(distance(worldPos, zorva_ShadowFadeCenterAndType.xyz) * _LightShadowData.z +
                           _LightShadowData.w, 0.0, 1.0);
  shadow = clamp(shadow + fade, 0.0, 1.0);
  gl_FragColor = vec4(albedo.rgb * (ambient + direct * shadow), albedo.a);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SHADOWS_SCREEN" "VERTEXLIGHT_ON" }
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 zorva_SHAr;
uniform vec4 zorva_SHAg;
uniform vec4 zorva_SHAb;
uniform vec4 zorva_SHBr;
uniform vec4 zorva_SHBg;
uniform vec4 zorva_SHBb;
uniform vec4 zorva_SHC;
uniform vec4 zorva_4LightPosX0;
uniform vec4 zorva_4LightPosY0;
uniform vec4 zorva_4LightPosZ0;
uniform vec4 zorva_4LightAtten0;
uniform vec4 zorva_LightColor0;
uniform vec4 zorva_LightColor1;
uniform vec4 zorva_LightColor2;
uniform vec4 zorva_LightColor3;
varying mediump vec2 uv;
varying mediump vec3 ambient;
varying mediump vec3 direct;
varying highp vec4 screenPos;
varying highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
  vec4 n1 = vec4(n, 1.0);
  vec4 nn = n.xyzz * n.yzzx;
  vec3 sh = vec3(dot(zorva_SHAr, n1), dot(zorva_SHAg, n1), dot(zorva_SHAb, n1));
  sh += vec3(dot(zorva_SHBr, nn), dot(zorva_SHBg, nn), dot(zorva_SHBb, nn));
  sh += zorva_SHC.rgb * (n.x * n.x - n.y * n.y);
  ambient = sh;
  direct = 2.0 * _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
  vec3 world = (_Object2World * _glesVertex).xyz;
  vec4 toX = zorva_4LightPosX0 - world.x;
  vec4 toY = zorva_4LightPosY0 - world.y;
  vec4 toZ = zorva_4LightPosZ0 - world.z;
  vec4 lengthSq = max(toX * toX + toY * toY + toZ * toZ, vec4(0.000001));
  vec4 ndotl = max(vec4(0.0), (toX * n.x + toY * n.y + toZ * n.z) * inversesqrt(lengthSq));
  vec4 diffuse = ndotl / (1.0 + lengthSq * zorva_4LightAtten0);
  ambient += zorva_LightColor0.rgb * diffuse.x + zorva_LightColor1.rgb * diffuse.y +
             zorva_LightColor2.rgb * diffuse.z + zorva_LightColor3.rgb * diffuse.w;
  worldPos = world;
  screenPos = vec4((gl_Position.xy + gl_Position.w) * 0.5, 0.0, gl_Position.w);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _LightShadowData;
uniform highp vec4 zorva_ShadowFadeCenterAndType;
uniform sampler2D _ShadowMapTexture;
varying mediump vec2 uv;
varying mediump vec3 ambient;
varying mediump vec3 direct;
varying highp vec4 screenPos;
varying highp vec3 worldPos;
void main() {
  lowp vec4 albedo = texture2D(_MainTex, uv) * _Color;
  mediump float shadow = texture2D(_ShadowMapTexture, screenPos.xy / screenPos.w).r;
  highp float fade = clamp(distance(worldPos, zorva_ShadowFadeCenterAndType.xyz) * _LightShadowData.z +
                           _LightShadowData.w, 0.0, 1.0);
  shadow = clamp(shadow + fade, 0.0, 1.0);
  gl_FragColor = vec4(albedo.rgb * (ambient + direct * shadow), albedo.a);
}
#endif
"
            }
        }
    }

    Pass {
        Name "FORWARDADD"
        Tags { "LightMode" = "ForwardAdd" }
        ZWrite Off
        Blend One One
        Fog { Color (0,0,0,0) }
        Program "vp" {
            SubProgram "gles " {
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _LightMatrix0;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
varying mediump vec2 uv;
varying mediump vec3 normal;
varying mediump vec3 toLight;
varying mediump vec3 lightCoord;
varying mediump float local;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  vec4 world = _Object2World * _glesVertex;
  normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
  toLight = _WorldSpaceLightPos0.xyz - world.xyz * _WorldSpaceLightPos0.w;
  lightCoord = (_LightMatrix0 * world).xyz;
  local = _WorldSpaceLightPos0.w;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _LightTexture0;
uniform lowp vec4 _Color;
uniform mediump vec4 _LightColor0;
varying mediump vec2 uv;
varying mediump vec3 normal;
varying mediump vec3 toLight;
varying mediump vec3 lightCoord;
varying mediump float local;
void main() {
  lowp vec4 albedo = texture2D(_MainTex, uv) * _Color;
  mediump float ndotl = max(0.0, dot(normalize(normal), normalize(toLight)));
  mediump float atten = local > 0.5 ? texture2D(_LightTexture0, vec2(dot(lightCoord, lightCoord))).a : 1.0;
  mediump float shadow = 1.0;
  gl_FragColor = vec4(albedo.rgb * _LightColor0.rgb * (2.0 * ndotl * atten * shadow), 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SPOT" }
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _LightMatrix0;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
varying mediump vec2 uv;
varying mediump vec3 normal;
varying mediump vec3 toLight;
varying highp vec4 lightCoord;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  vec4 world = _Object2World * _glesVertex;
  normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
  toLight = _WorldSpaceLightPos0.xyz - world.xyz;
  lightCoord = _LightMatrix0 * world;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _LightTexture0;
uniform sampler2D _LightTextureB0;
uniform lowp vec4 _Color;
uniform mediump vec4 _LightColor0;
varying mediump vec2 uv;
varying mediump vec3 normal;
varying mediump vec3 toLight;
varying highp vec4 lightCoord;
void main() {
  lowp vec4 albedo = texture2D(_MainTex, uv) * _Color;
  mediump float ndotl = max(0.0, dot(normalize(normal), normalize(toLight)));
  mediump float cookie = texture2D(_LightTexture0, lightCoord.xy / lightCoord.w + 0.5).a;
  mediump float falloff = texture2D(_LightTextureB0, vec2(dot(lightCoord.xyz, lightCoord.xyz))).a;
  mediump float atten = lightCoord.z > 0.0 ? cookie * falloff : 0.0;
  mediump float shadow = 1.0;
  gl_FragColor = vec4(albedo.rgb * _LightColor0.rgb * (2.0 * ndotl * atten * shadow), 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SHADOWS_CUBE" }
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _LightMatrix0;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
varying mediump vec2 uv;
varying mediump vec3 normal;
varying mediump vec3 toLight;
varying mediump vec3 lightCoord;
varying mediump float local;
varying highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  vec4 world = _Object2World * _glesVertex;
  normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
  toLight = _WorldSpaceLightPos0.xyz - world.xyz * _WorldSpaceLightPos0.w;
  lightCoord = (_LightMatrix0 * world).xyz;
  local = _WorldSpaceLightPos0.w;
  worldPos = world.xyz;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _LightTexture0;
uniform lowp vec4 _Color;
uniform mediump vec4 _LightColor0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 zorva_ShadowFadeCenterAndType;
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
varying mediump vec2 uv;
varying mediump vec3 normal;
varying mediump vec3 toLight;
varying mediump vec3 lightCoord;
varying mediump float local;
varying highp vec3 worldPos;
void main() {
  lowp vec4 albedo = texture2D(_MainTex, uv) * _Color;
  mediump float ndotl = max(0.0, dot(normalize(normal), normalize(toLight)));
  mediump float atten = local > 0.5 ? texture2D(_LightTexture0, vec2(dot(lightCoord, lightCoord))).a : 1.0;
  highp vec3 fromLight = worldPos - _LightPositionRange.xyz;
  highp float stored = dot(textureCube(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0,
                                                                          1.0 / 16581375.0));
  mediump float shadow = stored < length(fromLight) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
  highp float fade = clamp(distance(worldPos, zorva_ShadowFadeCenterAndType.xyz) * _LightShadowData.z +
                           _LightShadowData.w, 0.0, 1.0);
  shadow = clamp(shadow + fade, 0.0, 1.0);
  gl_FragColor = vec4(albedo.rgb * _LightColor0.rgb * (2.0 * ndotl * atten * shadow), 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SHADOWS_DEPTH" }
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _LightMatrix0;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform mat4 _World2Shadow;
varying mediump vec2 uv;
varying mediump vec3 normal;
varying mediump vec3 toLight;
varying mediump vec3 lightCoord;
varying mediump float local;
varying highp vec4 shadowCoord;
varying highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  vec4 world = _Object2World * _glesVertex;
  normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
  toLight = _WorldSpaceLightPos0.xyz - world.xyz * _WorldSpaceLightPos0.w;
  lightCoord = (_LightMatrix0 * world).xyz;
  local = _WorldSpaceLightPos0.w;
  shadowCoord = _World2Shadow * world;
  worldPos = world.xyz;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _LightTexture0;
uniform lowp vec4 _Color;
uniform mediump vec4 _LightColor0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 zorva_ShadowFadeCenterAndType;
uniform highp sampler2D _ShadowMapTexture;
varying mediump vec2 uv;
varying mediump vec3 normal;
varying mediump vec3 toLight;
varying mediump vec3 lightCoord;
varying mediump float local;
varying highp vec4 shadowCoord;
varying highp vec3 worldPos;
void main() {
  lowp vec4 albedo = texture2D(_MainTex, uv) * _Color;
  mediump float ndotl = max(0.0, dot(normalize(normal), normalize(toLight)));
  mediump float atten = local > 0.5 ? texture2D(_LightTexture0, vec2(dot(lightCoord, lightCoord))).a : 1.0;
  highp vec3 coord = shadowCoord.xyz / shadowCoord.w;
  highp float stored = texture2D(_ShadowMapTexture, coord.xy).r;
  mediump float shadow = stored < coord.z ? _LightShadowData.x : 1.0;
  highp float fade = clamp(distance(worldPos, zorva_ShadowFadeCenterAndType.xyz) * _LightShadowData.z +
                           _LightShadowData.w, 0.0, 1.0);
  shadow = clamp(shadow + fade, 0.0, 1.0);
  gl_FragColor = vec4(albedo.rgb * _LightColor0.rgb * (2.0 * ndotl * atten * shadow), 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _LightMatrix0;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform mat4 _World2Shadow;
varying mediump vec2 uv;
varying mediump vec3 normal;
varying mediump vec3 toLight;
varying mediump vec3 lightCoord;
varying mediump float local;
varying highp vec4 shadowCoord;
varying highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  vec4 world = _Object2World * _glesVertex;
  normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
  toLight = _WorldSpaceLightPos0.xyz - world.xyz * _WorldSpaceLightPos0.w;
  lightCoord = (_LightMatrix0 * world).xyz;
  local = _WorldSpaceLightPos0.w;
  shadowCoord = _World2Shadow * world;
  worldPos = world.xyz;
}
#endif
#ifdef FRAGMENT
#extension GL_EXT_shadow_samplers : enable
uniform sampler2D _MainTex;
uniform sampler2D _LightTexture0;
uniform lowp vec4 _Color;
uniform mediump vec4 _LightColor0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 zorva_ShadowFadeCenterAndType;
uniform lowp sampler2DShadow _ShadowMapTexture;
varying mediump vec2 uv;
varying mediump vec3 normal;
varying mediump vec3 toLight;
varying mediump vec3 lightCoord;
varying mediump float local;
varying highp vec4 shadowCoord;
varying highp vec3 worldPos;
void main() {
  lowp vec4 albedo = texture2D(_MainTex, uv) * _Color;
  mediump float ndotl = max(0.0, dot(normalize(normal), normalize(toLight)));
  mediump float atten = local > 0.5 ? texture2D(_LightTexture0, vec2(dot(lightCoord, lightCoord))).a : 1.0;
  highp vec3 coord = shadowCoord.xyz / shadowCoord.w;
  mediump float shadow = mix(_LightShadowData.x, 1.0, shadow2DEXT(_ShadowMapTexture, coord));
  highp float fade = clamp(distance(worldPos, zorva_ShadowFadeCenterAndType.xyz) * _LightShadowData.z +
                           _LightShadowData.w, 0.0, 1.0);
  shadow = clamp(shadow + fade, 0.0, 1.0);
  gl_FragColor = vec4(albedo.rgb * _LightColor0.rgb * (2.0 * ndotl * atten * shadow), 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SPOT" "SHADOWS_DEPTH" }
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _LightMatrix0;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform mat4 _World2Shadow;
varying mediump vec2 uv;
varying mediump vec3 normal;
varying mediump vec3 toLight;
varying highp vec4 lightCoord;
varying highp vec4 shadowCoord;
varying highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  vec4 world = _Object2World * _glesVertex;
  normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
  toLight = _WorldSpaceLightPos0.xyz - world.xyz;
  lightCoord = _LightMatrix0 * world;
  shadowCoord = _World2Shadow * world;
  worldPos = world.xyz;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _LightTexture0;
uniform sampler2D _LightTextureB0;
uniform lowp vec4 _Color;
uniform mediump vec4 _LightColor0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 zorva_ShadowFadeCenterAndType;
uniform highp sampler2D _ShadowMapTexture;
varying mediump vec2 uv;
varying mediump vec3 normal;
varying mediump vec3 toLight;
varying highp vec4 lightCoord;
varying highp vec4 shadowCoord;
varying highp vec3 worldPos;
void main() {
  lowp vec4 albedo = texture2D(_MainTex, uv) * _Color;
  mediump float ndotl = max(0.0, dot(normalize(normal), normalize(toLight)));
  mediump float cookie = texture2D(_LightTexture0, lightCoord.xy / lightCoord.w + 0.5).a;
  mediump float falloff = texture2D(_LightTextureB0, vec2(dot(lightCoord.xyz, lightCoord.xyz))).a;
  mediump float atten = lightCoord.z > 0.0 ? cookie * falloff : 0.0;
  highp vec3 coord = shadowCoord.xyz / shadowCoord.w;
  highp float stored = texture2D(_ShadowMapTexture, coord.xy).r;
  mediump float shadow = stored < coord.z ? _LightShadowData.x : 1.0;
  highp float fade = clamp(distance(worldPos, zorva_ShadowFadeCenterAndType.xyz) * _LightShadowData.z +
                           _LightShadowData.w, 0.0, 1.0);
  shadow = clamp(shadow + fade, 0.0, 1.0);
  gl_FragColor = vec4(albedo.rgb * _LightColor0.rgb * (2.0 * ndotl * atten * shadow), 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _LightMatrix0;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform mat4 _World2Shadow;
varying mediump vec2 uv;
varying mediump vec3 normal;
varying mediump vec3 toLight;
varying highp vec4 lightCoord;
varying highp vec4 shadowCoord;
varying highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  vec4 world = _Object2World * _glesVertex;
  normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
  toLight = _WorldSpaceLightPos0.xyz - world.xyz;
  lightCoord = _LightMatrix0 * world;
  shadowCoord = _World2Shadow * world;
  worldPos = world.xyz;
}
#endif
#ifdef FRAGMENT
#extension GL_EXT_shadow_samplers : enable
uniform sampler2D _MainTex;
uniform sampler2D _LightTexture0;
uniform sampler2D _LightTextureB0;
uniform lowp vec4 _Color;
uniform mediump vec4 _LightColor0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 zorva_ShadowFadeCenterAndType;
uniform lowp sampler2DShadow _ShadowMapTexture;
varying mediump vec2 uv;
varying mediump vec3 normal;
varying mediump vec3 toLight;
varying highp vec4 lightCoord;
varying highp vec4 shadowCoord;
varying highp vec3 worldPos;
void main() {
  lowp vec4 albedo = texture2D(_MainTex, uv) * _Color;
  mediump float ndotl = max(0.0, dot(normalize(normal), normalize(toLight)));
  mediump float cookie = texture2D(_LightTexture0, lightCoord.xy / lightCoord.w + 0.5).a;
  mediump float falloff = texture2D(_LightTextureB0, vec2(dot(lightCoord.xyz, lightCoord.xyz))).a;
  mediump float atten = lightCoord.z > 0.0 ? cookie * falloff : 0.0;
  highp vec3 coord = shadowCoord.xyz / shadowCoord.w;
  mediump float shadow = mix(_LightShadowData.x, 1.0, shadow2DEXT(_ShadowMapTexture, coord));
  highp float fade = clamp(distance(worldPos, zorva_ShadowFadeCenterAndType.xyz) * _LightShadowData.z +
                           _LightShadowData.w, 0.0, 1.0);
  shadow = clamp(shadow + fade, 0.0, 1.0);
  gl_FragColor = vec4(albedo.rgb * _LightColor0.rgb * (2.0 * ndotl * atten * shadow), 0.0);
}
#endif
"
            }
        }
    }

    // The deferred path: the world normal packed into the normals buffer (no specular power: alpha 0), then the
    // albedo lit by the light buffer (2^-light in LDR, the light itself with HDR_LIGHT_PREPASS_ON) and the
    // ambient harmonics.
    Pass {
        Name "PREPASS"
        Tags { "LightMode" = "PrePassBase" }
        Fog { Mode Off }
        Program "vp" {
            SubProgram "gles " {
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
varying mediump vec3 normal;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
varying mediump vec3 normal;
void main() {
  gl_FragColor = vec4(normalize(normal) * 0.5 + 0.5, 0.0);
}
#endif
"
            }
        }
    }

    Pass {
        Name "PREPASS"
        Tags { "LightMode" = "PrePassFinal" }
        ZWrite Off
        Program "vp" {
            SubProgram "gles " {
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _MainTex_ST;
uniform vec4 zorva_SHAr;
uniform vec4 zorva_SHAg;
uniform vec4 zorva_SHAb;
uniform vec4 zorva_SHBr;
uniform vec4 zorva_SHBg;
uniform vec4 zorva_SHBb;
uniform vec4 zorva_SHC;
varying mediump vec2 uv;
varying highp vec4 screen;
varying mediump vec3 ambient;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  screen = vec4((gl_Position.xy + gl_Position.w) * 0.5, gl_Position.zw);
  vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
  vec4 n1 = vec4(n, 1.0);
  vec4 nn = n.xyzz * n.yzzx;
  vec3 sh = vec3(dot(zorva_SHAr, n1), dot(zorva_SHAg, n1), dot(zorva_SHAb, n1));
  sh += vec3(dot(zorva_SHBr, nn), dot(zorva_SHBg, nn), dot(zorva_SHBb, nn));
  sh += zorva_SHC.rgb * (n.x * n.x - n.y * n.y);
  ambient = sh;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _LightBuffer;
uniform lowp vec4 _Color;
varying mediump vec2 uv;
varying highp vec4 screen;
varying mediump vec3 ambient;
void main() {
  lowp vec4 albedo = texture2D(_MainTex, uv) * _Color;
  mediump vec3 light = -log2(texture2D(_LightBuffer, screen.xy / screen.w).rgb);
  gl_FragColor = vec4(albedo.rgb * (light + ambient), albedo.a);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "HDR_LIGHT_PREPASS_ON" }
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _MainTex_ST;
uniform vec4 zorva_SHAr;
uniform vec4 zorva_SHAg;
uniform vec4 zorva_SHAb;
uniform vec4 zorva_SHBr;
uniform vec4 zorva_SHBg;
uniform vec4 zorva_SHBb;
uniform vec4 zorva_SHC;
varying mediump vec2 uv;
varying highp vec4 screen;
varying mediump vec3 ambient;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  screen = vec4((gl_Position.xy + gl_Position.w) * 0.5, gl_Position.zw);
  vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
  vec4 n1 = vec4(n, 1.0);
  vec4 nn = n.xyzz * n.yzzx;
  vec3 sh = vec3(dot(zorva_SHAr, n1), dot(zorva_SHAg, n1), dot(zorva_SHAb, n1));
  sh += vec3(dot(zorva_SHBr, nn), dot(zorva_SHBg, nn), dot(zorva_SHBb, nn));
  sh += zorva_SHC.rgb * (n.x * n.x - n.y * n.y);
  ambient = sh;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _LightBuffer;
uniform lowp vec4 _Color;
varying mediump vec2 uv;
varying highp vec4 screen;
varying mediump vec3 ambient;
void main() {
  lowp vec4 albedo = texture2D(_MainTex, uv) * _Color;
  mediump vec3 light = texture2D(_LightBuffer, screen.xy / screen.w).rgb;
  gl_FragColor = vec4(albedo.rgb * (light + ambient), albedo.a);
}
#endif
"
            }
        }
    }

    // Depth from the light for spot and directional maps (pushed away by the light's bias), the distance to the
    // light over its range, packed into the four colour bytes, for a point light's cube. The slope offset keeps
    // surfaces that face the light at a grazing angle from shadowing themselves.
    Pass {
        Name "SHADOWCASTER"
        Tags { "LightMode" = "ShadowCaster" }
        Fog { Mode Off }
        Offset 1, 1
        Program "vp" {
            SubProgram "gles " {
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform vec4 zorva_LightShadowBias;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  gl_Position.z += zorva_LightShadowBias.x;
}
#endif
#ifdef FRAGMENT
void main() {
  gl_FragColor = vec4(0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SHADOWS_CUBE" }
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
varying highp vec3 fromLight;
uniform highp vec4 _LightPositionRange;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  fromLight = (_Object2World * _glesVertex).xyz - _LightPositionRange.xyz;
}
#endif
#ifdef FRAGMENT
varying highp vec3 fromLight;
uniform highp vec4 _LightPositionRange;
void main() {
  highp vec4 encoded = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * (length(fromLight) * _LightPositionRange.w));
  gl_FragColor = encoded - encoded.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
}
#endif
"
            }
        }
    }

    // The main directional light's shadow at each pixel, for devices that collect it in screen space.
    Pass {
        Name "SHADOWCOLLECTOR"
        Tags { "LightMode" = "ShadowCollector" }
        Fog { Mode Off }
        Program "vp" {
            SubProgram "gles " {
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _World2Shadow;
varying highp vec4 shadowCoord;
varying highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  vec4 world = _Object2World * _glesVertex;
  worldPos = world.xyz;
  shadowCoord = _World2Shadow * world;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _LightShadowData;
uniform highp vec4 zorva_ShadowFadeCenterAndType;
varying highp vec4 shadowCoord;
varying highp vec3 worldPos;
void main() {
  highp vec3 coord = shadowCoord.xyz / shadowCoord.w;
  mediump float shadow = texture2D(_ShadowMapTexture, coord.xy).r < coord.z ? _LightShadowData.x : 1.0;
  highp float fade = clamp(distance(worldPos, zorva_ShadowFadeCenterAndType.xyz) * _LightShadowData.z +
                           _LightShadowData.w, 0.0, 1.0);
  gl_FragColor = vec4(clamp(shadow + fade, 0.0, 1.0));
}
#endif
"
            }
        }
    }
}

// Devices without programs, and the vertex-lit path.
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
