package com.orvex.base.dom;

/**
 * The Element interface of the W3C DOM Level 1 Core, as the database client carries it.
 */
public interface Element extends Node {
    NodeList getElementsByTagName(String name);
    Attr removeAttributeNode(Attr oldAttr);
    String getTagName();
    Attr setAttributeNode(Attr newAttr);
    void setAttribute(String name, String value);
    Attr getAttributeNode(String name);
    void removeAttribute(String name);
    String getAttribute(String name);
    void normalize();
}
