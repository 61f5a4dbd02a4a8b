#version 100
// Plain coloured triangles: design points through the projection, the colour passed on.
attribute vec4 a_position;
attribute vec4 a_color;

uniform mat4 u_projection;

varying vec4 v_color;

void main() {
    gl_Position = u_projection * a_position;
    v_color = a_color;
}
