package com.orvex.base.dom;

/**
 * The Document interface of the W3C DOM Level 1 Core, as the database client carries it.
 */
public interface Document extends Node {
    NodeList getElementsByTagName(String name);
    CDATASection createCDATASection(String data);
    DOMImplementation getImplementation();
    DocumentFragment createDocumentFragment();
    Element getDocumentElement();
    EntityReference createEntityReference(String name);
    ProcessingInstruction createProcessingInstruction(String target, String data);
    Text createTextNode(String data);
    Element createElement(String tagName);
    DocumentType getDoctype();
    Attr createAttribute(String name);
    Comment createComment(String data);
}
