package com.orvex.base.dom;

/**
 * The NamedNodeMap interface of the W3C DOM Level 1 Core, as the database client carries it.
 */
public interface NamedNodeMap {
    Node getNamedItem(String name);
    Node removeNamedItem(String name);
    Node setNamedItem(Node arg);
    Node item(int index);
    int getLength();
}
