package com.orvex.base.dom;

/**
 * The DocumentType interface of the W3C DOM Level 1 Core, as the database client carries it.
 */
public interface DocumentType extends Node {
    NamedNodeMap getNotations();
    NamedNodeMap getEntities();
    String getName();
}
